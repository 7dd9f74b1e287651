#include "report/text_writer.h"

#include <algorithm>

#include "report/path_text.h"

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

void TextWriter::Begin(const FileReport& report) {
  prefix_ = with_file_ ? EscapedPath(report.path) + ": " : std::string();
}

void TextWriter::Name(const NameReport& name) {
  std::string& out = out_.Text();
  out += prefix_;
  const std::string text = VisibleText(name.name);
  out += text;
  out.append(kNameColumns - std::min(kNameColumns, Columns(text)), ' ');
  out += "   ";
  if (name.first && name.last) {
    out += *name.first;
    out += "..";
    out += *name.last;
  } else {
    out += "(no range)";
  }
  out += '\n';
  out_.PieceDone();
}

}  // namespace wks
