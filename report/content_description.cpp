// libmagic's description of a file that is no worksheet.
#include "report/content_description.h"

#include <magic.h>

namespace wks {

struct ContentDescription::Magic {
  magic_t cookie = nullptr;
  ~Magic() {
    if (cookie != nullptr) magic_close(cookie);
  }
};

ContentDescription::ContentDescription() = default;

ContentDescription::~ContentDescription() = default;

std::optional<std::string> ContentDescription::Describe(std::span<const std::uint8_t> front) {
  if (!loaded_) {
    loaded_ = true;
    magic_ = std::make_unique<Magic>();
    // No compressed-file peeking, no following of anything: the bytes alone.
    magic_->cookie = magic_open(MAGIC_NONE | MAGIC_ERROR);
    if (magic_->cookie != nullptr && magic_load(magic_->cookie, nullptr) != 0) {
      magic_close(magic_->cookie);
      magic_->cookie = nullptr;
    }
  }
  if (magic_->cookie == nullptr || front.empty()) return std::nullopt;
  const char* description = magic_buffer(magic_->cookie, front.data(), front.size());
  if (description == nullptr || *description == '\0') return std::nullopt;
  const std::string text = description;
  // "data" is libmagic's word for bytes it does not know.
  if (text == "data") return std::nullopt;
  return text;
}

}  // namespace wks
