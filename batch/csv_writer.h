#pragma once

#include <string>

#include "batch/file_result.h"

namespace wks {

/// Appends the header row: file,format,name,first,last.
void WriteCsvHeader(std::string& out);

/// Appends one RFC 4180 row per name of `result`; the cells of a name with
/// no range are empty. Rows end with CR LF; the path is escaped as in the
/// text output, so that no control byte is written.
void WriteCsvRows(const FileResult& result, std::string& out);

}  // namespace wks
