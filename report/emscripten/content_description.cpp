// Under Emscripten there is no libmagic: a file that is no worksheet is
// described no further than that.
#include "report/content_description.h"

namespace wks {

struct ContentDescription::Magic {};

ContentDescription::ContentDescription() = default;

ContentDescription::~ContentDescription() = default;

std::optional<std::string> ContentDescription::Describe(std::span<const std::uint8_t>) { return std::nullopt; }

}  // namespace wks
