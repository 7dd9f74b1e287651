#pragma once

#include <string>
#include <string_view>

namespace wks {

/// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

/// A path as a terminal may show it: a backslash is doubled; a control
/// character (C0, DEL, C1) and a byte that is not part of well-formed UTF-8
/// are written as \xHH, each byte for itself. Every other character stays.
std::string EscapedPath(std::string_view bytes);

/// The UTF-8 text of `bytes`, with U+FFFD in place of each byte that is not
/// part of well-formed UTF-8.
std::string Utf8WithReplacement(std::string_view bytes);

/// The bytes in base64 with padding (RFC 4648, section 4).
std::string Base64(std::string_view bytes);

}  // namespace wks
