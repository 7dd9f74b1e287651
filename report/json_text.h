#pragma once

#include <string>
#include <string_view>

namespace wks {

/// Appends `text` (well-formed UTF-8) as a JSON string: quoted, with the
/// quote, the backslash and the C0 controls escaped.
void AppendJsonString(std::string_view text, std::string& out);

/// Appends a finite number as JSON: a whole number without a fraction
/// (`12`), any other in the fewest digits that read back to the same double.
void AppendJsonNumber(double number, std::string& out);

/// Appends the members that name a file: "file", and beside it
/// "file_bytes" (the path's bytes in base64) only for a path that is not
/// UTF-8, whose "file" has U+FFFD in place of each stray byte.
void AppendJsonFile(std::string_view path, std::string& out);

}  // namespace wks
