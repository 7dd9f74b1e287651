// Drives the file name rules with any text and checks what they may give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "listing/file_name_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string typed(reinterpret_cast<const char*>(data), size);
  const bool had_dot = typed.find('.') != std::string::npos;
  const std::size_t typed_size = typed.size();
  wks::AppendDefaultExtension(typed);
  if (typed.size() != typed_size + (had_dot ? 0 : 4)) std::abort();

  const wks::FileNameOutcome outcome = wks::ResolveFileName(typed);
  if (outcome.error_code == 0) {
    const std::string& name = outcome.disk_name;
    if (outcome.device != wks::DeviceName::None || outcome.error_line != 0) std::abort();
    if (name.size() > 12 || name.find('/') != std::string::npos) std::abort();
    for (const char c : name) {
      if (static_cast<unsigned char>(c) < 32) std::abort();
    }
    if (name == "." || name == "..") std::abort();
    return 0;
  }
  if (!outcome.disk_name.empty()) std::abort();
  switch (outcome.error_code) {
    case 52: case 64: case 67: case 68:
      if (outcome.error_line != 6080) std::abort();
      break;
    case 54:
      if (outcome.error_line != (outcome.device == wks::DeviceName::Screen ? 6090 : 6080)) std::abort();
      break;
    default:
      std::abort();
  }
  return 0;
}
