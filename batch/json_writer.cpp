#include "batch/json_writer.h"

#include <nlohmann/json.hpp>

#include "batch/path_text.h"

namespace wks {

void WriteJsonLine(const FileResult& result, std::string& out) {
  nlohmann::ordered_json line;
  // Most paths are UTF-8 and need one plain field; the bytes of any other
  // path are kept whole beside its readable form.
  if (IsValidUtf8(result.path)) {
    line["file"] = result.path;
  } else {
    line["file"] = Utf8WithReplacement(result.path);
    line["file_bytes"] = Base64(result.path);
  }
  if (result.format) line["format"] = *result.format;
  if (result.outcome != FileResult::Outcome::Failed) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const NameEntry& name : result.names) {
      nlohmann::ordered_json entry;
      entry["name"] = name.text;
      entry["first"] = name.first ? nlohmann::ordered_json(*name.first) : nlohmann::ordered_json(nullptr);
      entry["last"] = name.last ? nlohmann::ordered_json(*name.last) : nlohmann::ordered_json(nullptr);
      names.push_back(std::move(entry));
    }
    line["names"] = std::move(names);
  }
  if (result.outcome != FileResult::Outcome::Read) line["error"] = result.error;
  out += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  out += '\n';
}

}  // namespace wks
