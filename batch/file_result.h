#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wks {

/// A range name as the writers show it.
struct NameEntry {
  /// UTF-8 with no control character: a control byte is its code page 437 glyph.
  std::string text;
  /// The first and last cells (C12, or B:C12 with a sheet); none for a name with no range.
  std::optional<std::string> first;
  std::optional<std::string> last;

  friend bool operator==(const NameEntry&, const NameEntry&) = default;
};

/// What reading one input gave.
struct FileResult {
  enum class Outcome {
    /// Read to its end.
    Read,
    /// The names before the damage were read; `error` says where it is.
    Damaged,
    /// Not read at all; `error` says why.
    Failed,
    /// Found in a directory walk and not a worksheet: not shown at all.
    Skipped,
  };
  /// The path's bytes as named or found ("-" for standard input).
  std::string path;
  Outcome outcome = Outcome::Read;
  /// The library's name of the format (WKS, WK1, ...), once known.
  std::optional<std::string> format;
  std::vector<NameEntry> names;
  /// The reason, for Damaged and Failed, such as "Permission denied".
  std::string error;

  friend bool operator==(const FileResult&, const FileResult&) = default;
};

}  // namespace wks
