/*
 * Turns a host errno into the program's error codes; both functions test for a missing medium
 * first and differ in their fallback, 67 for opening and 72 for reading.
 */
#include "listing/host_error_codes.h"

#include <cerrno>

namespace wks {
namespace {

constexpr std::uint8_t kTooManyFiles = 67;
constexpr std::uint8_t kDiskNotReady = 71;
constexpr std::uint8_t kDiskMediaError = 72;

// ENOMEDIUM is not part of POSIX, hence the guard; ENXIO counts everywhere.
bool IsMissingMedium(int error) {
#ifdef ENOMEDIUM
  if (error == ENOMEDIUM) return true;
#endif
  return error == ENXIO;
}

}  // namespace

std::uint8_t ErrorCodeOfOpenFailure(int error) {
  if (IsMissingMedium(error)) return kDiskNotReady;
  if (error == EIO) return kDiskMediaError;
  return kTooManyFiles;
}

std::uint8_t ErrorCodeOfReadFailure(int error) { return IsMissingMedium(error) ? kDiskNotReady : kDiskMediaError; }

}  // namespace wks
