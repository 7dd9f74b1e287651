#pragma once

#include <cstdint>
#include <string_view>

namespace wks {

/// The Lotus-family formats whose range names the reader knows.
enum class Format { Wks, Wrk, Wk1, Wq1, Wq2, Wk3, Wk4, Lotus123 };

/// The format's short name: WKS, WRK, WK1, WQ1, WQ2, WK3, WK4 or 123.
std::string_view FormatName(Format format);

/// Whether the format's cells carry a sheet: the notebook page of WQ2, the
/// sheet of WK3 and later.
bool HasSheets(Format format);

/// A file's format as its beginning-of-file record tells it.
struct FileFormat {
  Format format = Format::Wks;
  /// The version word of the BOF record.
  std::uint16_t version = 0;
  /// The character group of name bytes from 0x80 on (WK3 and later, from
  /// the BOF record); 0 in the formats whose names are code page 437.
  std::uint8_t default_group = 0;

  friend bool operator==(const FileFormat&, const FileFormat&) = default;
};

}  // namespace wks
