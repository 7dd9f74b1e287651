#pragma once

#include <cstdint>
#include <string>

#include "listing/column_letters.h"
#include "listing/name_scanner.h"
#include "listing/worksheet_file.h"

namespace wks {

/// The values that live for the whole run, owned by the driver.
struct ProgramValues {
  /// Ends the scan loop; set at the end of the data or of the run of names.
  bool done = false;
  /// The byte last fetched, or empty at the end of the data.
  std::string current_byte;
  /// The 1-based position of the byte last fetched; 0 before the first.
  std::uint64_t file_position = 0;
  /// The worksheet's length in bytes, taken when it was opened.
  std::uint64_t file_size = 0;
  /// The file name as typed; lengthened by ".WKS" when it holds no dot.
  std::string file_spec;
  ColumnLetters column_letters;
  NameScanner scanner;
  /// The open worksheet, if any.
  WorksheetFile file;
};

}  // namespace wks
