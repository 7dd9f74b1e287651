#include "batch/text_writer.h"

#include <algorithm>

#include "batch/path_text.h"

namespace wks {
namespace {

constexpr std::size_t kNameColumns = 16;

/// The columns of UTF-8 text whose every character is one column wide, as
/// the code page 437 glyphs are.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

}  // namespace

void WriteTextLines(const FileResult& result, bool with_file, std::string& out) {
  const std::string prefix = with_file ? EscapedPath(result.path) + ": " : std::string();
  for (const NameEntry& name : result.names) {
    out += prefix;
    out += name.text;
    out.append(kNameColumns - std::min(kNameColumns, Columns(name.text)), ' ');
    out += "   ";
    if (name.first && name.last) {
      out += *name.first;
      out += "..";
      out += *name.last;
    } else {
      out += "(no range)";
    }
    out += '\n';
  }
}

}  // namespace wks
