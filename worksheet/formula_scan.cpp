// The quick look at a 1-2-3 DOS formula's references, a table step per
// code or the layout of a copy seen before, for walks that step over
// millions of formulas that use no name.
#include "worksheet/formula_scan.h"

#include <algorithm>
#include <cstring>

#include "worksheet/formula_codes.h"
#include "worksheet/little_endian.h"

namespace wks {
namespace {

/// What the quick look does with a code.
enum class Step : std::uint8_t { GiveUp, End, Cell, Range, Number, List, Plain };

struct CodeStep {
  Step step = Step::GiveUp;
  /// Plain: the bytes of its operand, and the values it takes off the stack.
  std::uint8_t operand = 0;
  std::uint8_t takes = 0;
};

/// The steps of the DOS family's codes, from its code table.
std::array<CodeStep, 256> DosSteps() {
  std::array<CodeStep, 256> steps{};
  for (int code = 0; code < 256; ++code) {
    const FormulaCode& row = CodeOf(FormulaFamily::Lotus, static_cast<std::uint8_t>(code));
    CodeStep& step = steps[code];
    switch (row.kind) {
      case CodeKind::End: step.step = Step::End; break;
      case CodeKind::Cell: step.step = Step::Cell; break;
      case CodeKind::Range: step.step = Step::Range; break;
      case CodeKind::Number: step.step = Step::Number; break;
      case CodeKind::ListFunction: step.step = Step::List; break;
      case CodeKind::ShortNumber: step = {Step::Plain, 2, 0}; break;
      case CodeKind::Parenthesis: step = {Step::Plain, 0, 1}; break;
      case CodeKind::Unary:
      case CodeKind::Binary:
      case CodeKind::Function: step = {Step::Plain, 0, row.arity}; break;
      default: break;
    }
  }
  return steps;
}

/// A DOS reference's cell, made absolute as the full reading makes it.
inline Cell DosCell(const std::uint8_t* at, const Cell& site) {
  constexpr std::uint16_t kRelative = 0x8000;
  const std::uint16_t column = WordAt(at);
  const std::uint16_t row = WordAt(at + 2);
  return {site.sheet, (column & kRelative) ? (site.column + column) & 0xFF : column,
          (row & kRelative) ? (site.row + row) & 0x1FFF : row};
}

/// A slot for a formula's bytes, from its length and its first and last
/// words: copies of one formula meet in one slot.
std::size_t SlotOf(std::span<const std::uint8_t> bytes, std::size_t slots) {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  const std::size_t size = bytes.size();
  const std::size_t word = std::min<std::size_t>(size, sizeof first);
  std::memcpy(&first, bytes.data(), word);
  std::memcpy(&last, bytes.data() + size - word, word);
  const std::uint64_t mixed = (first * 0x9E3779B97F4A7C15u) ^ (last * 0xC2B2AE3D27D4EB4Fu) ^ size;
  return static_cast<std::size_t>(mixed >> 40) & (slots - 1);
}

/// Whether the `size` bytes at `a` and `b` are equal: words compared in
/// line, the last one overlapping, for the short formulas of a walk.
bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  if (size < sizeof x) {
    std::memcpy(&x, a, size);
    std::memcpy(&y, b, size);
    return x == y;
  }
  std::uint64_t differ = 0;
  for (std::size_t at = 0; at + sizeof x < size; at += sizeof x) {
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    differ |= x ^ y;
  }
  std::memcpy(&x, a + size - sizeof x, sizeof x);
  std::memcpy(&y, b + size - sizeof y, sizeof y);
  return (differ | (x ^ y)) == 0;
}

/// Whether none of the references of `layout` is one of `ranges`.
inline bool NoneOf(const FormulaLayout& layout, const std::uint8_t* bytes, const Cell& cell, const RangeSet& ranges) {
  for (std::size_t i = 0; i < layout.count; ++i) {
    const std::uint8_t* const at = bytes + layout.at[i];
    const Cell first = DosCell(at + 1, cell);
    if (layout.range[i] ? ranges.Has({first, DosCell(at + 5, cell)}) : ranges.Has(first)) return false;
  }
  return true;
}

/// The layout of `bytes`, or nothing when they are not a well-formed
/// formula that the quick look reads as the full reading does (a string,
/// a fault, more references than a layout holds).
std::optional<FormulaLayout> LayoutOf(std::span<const std::uint8_t> bytes) {
  static const std::array<CodeStep, 256> kSteps = DosSteps();
  const std::uint8_t* const code = bytes.data();
  const std::size_t size = bytes.size();
  FormulaLayout layout;
  // The operand stack's depth, checked as the full reading checks it.
  std::size_t depth = 0;
  const auto reference = [&](std::size_t at, bool range) {
    if (layout.count == FormulaLayout::kMostReferences) return false;
    layout.at[layout.count] = static_cast<std::uint16_t>(at);
    layout.range[layout.count] = range;
    ++layout.count;
    ++depth;
    return true;
  };
  for (std::size_t at = 0; at < size;) {
    const CodeStep& step = kSteps[code[at]];
    switch (step.step) {
      case Step::GiveUp: return std::nullopt;
      case Step::End:
        if (depth != 1) return std::nullopt;
        return layout;
      case Step::Cell:
        if (size - at < 5 || !reference(at, false)) return std::nullopt;
        at += 5;
        break;
      case Step::Range:
        if (size - at < 9 || !reference(at, true)) return std::nullopt;
        at += 9;
        break;
      case Step::Number:
        // Not finite: a fault that the full reading reports.
        if (size - at < 9 || (WordAt(code + at + 7) & 0x7FF0) == 0x7FF0) return std::nullopt;
        at += 9;
        ++depth;
        break;
      case Step::List:
        if (size - at < 2 || depth < code[at + 1]) return std::nullopt;
        depth = depth - code[at + 1] + 1;
        at += 2;
        break;
      case Step::Plain:
        if (size - at < 1u + step.operand || depth < step.takes) return std::nullopt;
        depth = depth - step.takes + 1;
        at += 1u + step.operand;
        break;
    }
  }
  return std::nullopt;
}

}  // namespace

bool RefersToNoneOf(FormulaFamily family, std::span<const std::uint8_t> bytes, const Cell& cell,
                    const RangeSet& ranges) {
  if (family != FormulaFamily::Lotus) return false;
  const std::optional<FormulaLayout> layout = LayoutOf(bytes);
  return layout && NoneOf(*layout, bytes.data(), cell, ranges);
}

bool FormulaScan::RefersToNoneOf(std::span<const std::uint8_t> bytes, const Cell& cell, const RangeSet& ranges) {
  if (bytes.empty() || bytes.size() > kLongest) return wks::RefersToNoneOf(FormulaFamily::Lotus, bytes, cell, ranges);
  if (seen_.empty()) seen_.resize(kSlots);
  Seen& seen = seen_[SlotOf(bytes, kSlots)];
  if (seen.length != bytes.size() || !SameBytes(seen.bytes.data(), bytes.data(), bytes.size())) {
    const std::optional<FormulaLayout> layout = LayoutOf(bytes);
    seen.length = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(seen.bytes.data(), bytes.data(), bytes.size());
    seen.well_formed = layout.has_value();
    if (layout) seen.layout = *layout;
  }
  return seen.well_formed && NoneOf(seen.layout, bytes.data(), cell, ranges);
}

}  // namespace wks
