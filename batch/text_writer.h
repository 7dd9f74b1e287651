#pragma once

#include <string>

#include "batch/file_result.h"

namespace wks {

/// Appends one line per name of `result`: the name padded to 16 columns,
/// three blanks and the range (or "(no range)"); with `with_file`, each
/// line starts with the path and ": ". Paths are escaped for a terminal.
void WriteTextLines(const FileResult& result, bool with_file, std::string& out);

}  // namespace wks
