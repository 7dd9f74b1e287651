#pragma once

#include <string>

#include "batch/file_result.h"

namespace wks {

/// Appends one JSON Lines object for `result`: "file", then "file_bytes"
/// (the path's bytes in base64) only when the path is not UTF-8, "format"
/// once known, "names" unless the file could not be read at all, and
/// "error" for a damaged or unread file.
void WriteJsonLine(const FileResult& result, std::string& out);

}  // namespace wks
