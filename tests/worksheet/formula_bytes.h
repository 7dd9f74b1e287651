#pragma once

// Builds formula bytes for the formula tests: codes and their operands
// written out as the files write them.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace wks::formula_bytes {

using Bytes = std::vector<std::uint8_t>;

/// Appends each piece: a byte, a word or a NUL-ended string.
struct Builder {
  Bytes bytes;
  Builder& operator()(std::initializer_list<int> codes) {
    Bytes more;
    more.reserve(codes.size());
    for (int code : codes) more.push_back(static_cast<std::uint8_t>(code));
    return Append(more);
  }
  Builder& Append(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  Builder& Word(int word) {
    return Append(Bytes{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>((word >> 8) & 0xFF)});
  }
  Builder& Text(std::string_view text) {
    Bytes more(text.begin(), text.end());
    more.push_back(0);
    return Append(more);
  }
  Builder& Double(double value) {
    Bytes more(sizeof value);
    std::memcpy(more.data(), &value, sizeof value);
    return Append(more);
  }
  /// A DOS reference's two words: an offset from the formula's cell for a
  /// relative coordinate, the coordinate itself for an absolute one.
  Builder& DosCell(int column, bool column_relative, int row, bool row_relative) {
    Word(column_relative ? 0x8000 | (column & 0x3FFF) : column);
    return Word(row_relative ? 0x8000 | (row & 0x3FFF) : row);
  }
  /// A WK3 reference's cell: row, sheet, column.
  Builder& SheetsCell(int sheet, int column, int row) {
    Word(row);
    return (*this)({sheet, column});
  }
};

}  // namespace wks::formula_bytes
