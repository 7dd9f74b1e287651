// Ranges known exactly: a hash of each range's corners in order.
#include "worksheet/range_set.h"

#include <algorithm>

namespace wks {

void RangeSet::Add(const CellRange& range) {
  const Cell low{std::min(range.first.sheet, range.last.sheet), std::min(range.first.column, range.last.column),
                 std::min(range.first.row, range.last.row)};
  const Cell high{std::max(range.first.sheet, range.last.sheet), std::max(range.first.column, range.last.column),
                  std::max(range.first.row, range.last.row)};
  if (count_ == 0) {
    bounds_ = {low, high};
  } else {
    bounds_.first = {std::min(bounds_.first.sheet, low.sheet), std::min(bounds_.first.column, low.column),
                     std::min(bounds_.first.row, low.row)};
    bounds_.last = {std::max(bounds_.last.sheet, high.sheet), std::max(bounds_.last.column, high.column),
                    std::max(bounds_.last.row, high.row)};
  }
  if (2 * (count_ + 1) > slots_.size()) {
    std::vector<Key> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(16, 2 * old.size()), Key{});
    count_ = 0;
    for (const Key& key : old) {
      if (key == Key{}) continue;
      std::size_t at = SlotOf(key);
      while (slots_[at] != Key{}) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = key;
      ++count_;
    }
  }
  const Key key = KeyOf(range);
  const std::size_t corner = CornerBit(key.first);
  corners_[corner / 64] |= std::uint64_t{1} << (corner % 64);
  std::size_t at = SlotOf(key);
  for (; slots_[at] != Key{}; at = (at + 1) & (slots_.size() - 1)) {
    if (slots_[at] == key) return;
  }
  slots_[at] = key;
  ++count_;
  if (key.first == key.last) ++cells_;
}

}  // namespace wks
