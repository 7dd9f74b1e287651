#include "batch/csv_writer.h"

#include <string_view>

#include "batch/path_text.h"

namespace wks {
namespace {

void AppendField(std::string_view field, std::string& out) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char byte : field) {
    if (byte == '"') out += '"';
    out += byte;
  }
  out += '"';
}

}  // namespace

void WriteCsvHeader(std::string& out) { out += "file,format,name,first,last\r\n"; }

void WriteCsvRows(const FileResult& result, std::string& out) {
  const std::string path = EscapedPath(result.path);
  for (const NameEntry& name : result.names) {
    AppendField(path, out);
    out += ',';
    AppendField(result.format.value_or(""), out);
    out += ',';
    AppendField(name.text, out);
    out += ',';
    AppendField(name.first.value_or(""), out);
    out += ',';
    AppendField(name.last.value_or(""), out);
    out += "\r\n";
  }
}

}  // namespace wks
