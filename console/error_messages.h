#pragma once

#include <string_view>

namespace wks {

/// The message of an ErrorCode; "Unprintable error" for a code without one.
std::string_view ErrorMessage(int code);

}  // namespace wks
