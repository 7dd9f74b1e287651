// Drives the file name rules with any text and checks what they may give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogue/failure_codes.h"
#include "dialogue/file_name_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string typed(reinterpret_cast<const char*>(data), size);
  const bool had_dot = typed.find('.') != std::string::npos;
  const std::size_t typed_size = typed.size();
  wks::AppendDefaultExtension(typed);
  if (typed.size() != typed_size + (had_dot ? 0 : 4)) std::abort();

  const wks::FileNameOutcome outcome = wks::ResolveFileName(typed);
  if (!outcome.refusal) {
    const std::string& name = outcome.disk_name;
    if (outcome.device != wks::DeviceName::None) std::abort();
    if (name.size() > 12 || name.find('/') != std::string::npos) std::abort();
    for (const char c : name) {
      if (static_cast<unsigned char>(c) < 32) std::abort();
    }
    if (name == "." || name == "..") std::abort();
    return 0;
  }
  if (!outcome.disk_name.empty()) std::abort();
  // A device is refused for itself only when its prefix names it.
  const wks::NameRefusal refusal = *outcome.refusal;
  if (refusal == wks::NameRefusal::Screen && outcome.device != wks::DeviceName::Screen) std::abort();
  if (refusal == wks::NameRefusal::Keyboard && outcome.device != wks::DeviceName::Keyboard) std::abort();
  const wks::StatementFailure failure = wks::FailureOfRefusal(refusal);
  if (failure.line != (refusal == wks::NameRefusal::Screen ? 6090 : 6080)) std::abort();
  return 0;
}
