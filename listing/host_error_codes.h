#pragma once

#include <cstdint>

namespace wks {

/// The ErrorCode for an `errno` of a failed open or look-up: 71 for a
/// missing medium, 72 for an I/O error, 67 for every other refusal.
std::uint8_t ErrorCodeOfOpenFailure(int error);

/// The ErrorCode for an `errno` of a failed read or close: 71 for a missing
/// medium, 72 for anything else.
std::uint8_t ErrorCodeOfReadFailure(int error);

}  // namespace wks
