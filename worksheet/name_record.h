#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace wks {

/// A cell as a name record stores it: 0-based sheet, column and row. The
/// sheet is 0 in the formats that have none.
struct Cell {
  std::int32_t sheet = 0;
  std::int32_t column = 0;
  std::int32_t row = 0;

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellRange {
  Cell first;
  Cell last;

  friend bool operator==(const CellRange&, const CellRange&) = default;
};

/// A range name as the worksheet stores it.
struct NameRecord {
  /// The name's bytes, without the padding or junk that follows its end.
  std::string name;
  /// None for a name that has no range.
  std::optional<CellRange> range;
  /// Where the record's header starts in the file.
  std::uint64_t offset = 0;

  friend bool operator==(const NameRecord&, const NameRecord&) = default;
};

}  // namespace wks
