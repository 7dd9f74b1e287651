// The pieces of JSON the report writers are made of, written straight into
// the output: a report is streamed, never held as a tree.
#include "report/json_text.h"

#include <charconv>
#include <cmath>

#include "report/path_text.h"

namespace wks {

void AppendJsonString(std::string_view text, std::string& out) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text.substr(plain, at - plain));
    plain = at + 1;
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

void AppendJsonNumber(double number, std::string& out) {
  char digits[32];
  // Whole numbers up to 2^53 as integers; to_chars's shortest form does the rest.
  const std::to_chars_result written =
      std::abs(number) < 9007199254740992.0 && number == std::trunc(number)
          ? std::to_chars(digits, digits + sizeof digits, static_cast<long long>(number))
          : std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, written.ptr);
}

void AppendJsonFile(std::string_view path, std::string& out) {
  out += "\"file\":";
  if (IsValidUtf8(path)) {
    AppendJsonString(path, out);
    return;
  }
  AppendJsonString(Utf8WithReplacement(path), out);
  out += ",\"file_bytes\":";
  AppendJsonString(Base64(path), out);
}

}  // namespace wks
