#include "worksheet/byte_scan.h"

#include <cstring>

namespace wks {

namespace {

constexpr std::size_t kHeaderSize = kNameRecordHeader.size();

/// Steps the search one byte at a time while it is inside a partial match.
std::size_t StepWhilePartial(NameScanner& scanner, std::span<const std::uint8_t> bytes) {
  bool unused = false;
  std::size_t used = 0;
  while (used < bytes.size() && scanner.scan_state > 0 && scanner.scan_state < 4) {
    ScanByte(scanner, bytes[used++], unused);
  }
  return used;
}

}  // namespace

std::size_t SearchNameHeader(NameScanner& scanner, std::span<const std::uint8_t> bytes) {
  std::size_t used = StepWhilePartial(scanner, bytes);
  if (scanner.scan_state != 0) return used;
  // From state 0 the bytes before the next whole header only move the search
  // among states 0 to 3, and the header holds a single 0x0B, so a byte that
  // breaks a partial match starts afresh: the search may jump to that header.
  const std::uint8_t* const begin = bytes.data();
  const std::uint8_t* const end = begin + bytes.size();
  for (const std::uint8_t* at = begin + used;; ++at) {
    at = static_cast<const std::uint8_t*>(std::memchr(at, kNameRecordHeader[0], static_cast<std::size_t>(end - at)));
    if (at == nullptr) return bytes.size();
    if (static_cast<std::size_t>(end - at) < kHeaderSize) {
      // Too near the end to tell: the rest is searched a byte at a time.
      scanner.scan_state = 1;
      const std::size_t after = static_cast<std::size_t>(at - begin) + 1;
      return after + StepWhilePartial(scanner, bytes.subspan(after));
    }
    if (std::memcmp(at, kNameRecordHeader.data(), kHeaderSize) == 0) {
      scanner.scan_state = 4;
      return static_cast<std::size_t>(at - begin) + kHeaderSize;
    }
  }
}

}  // namespace wks
