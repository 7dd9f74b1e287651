#include "listing/worksheet_scan.h"

#include <cstring>
#include <span>

namespace wks {
namespace {

/// The first byte of `bytes` that the header search has to look at itself:
/// the start of a whole name header, or a 0x0B too near the end to tell, or
/// else the last byte.
std::size_t NextByteToScan(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* const begin = bytes.data();
  const std::uint8_t* const end = begin + bytes.size();
  for (const std::uint8_t* at = begin;; ++at) {
    at = static_cast<const std::uint8_t*>(std::memchr(at, kNameRecordHeader[0], static_cast<std::size_t>(end - at)));
    if (at == nullptr) return bytes.size() - 1;
    if (end - at < 4 || std::memcmp(at, kNameRecordHeader.data(), 4) == 0) return static_cast<std::size_t>(at - begin);
  }
}

/// While the scanner searches (ScanState 0), the bytes before the next
/// whole header only move it among states 0 to 3 and print nothing; a byte
/// that breaks a partial match acts as from state 0, and the header holds a
/// single 0x0B. So the fetches up to the byte `NextByteToScan` picks can be
/// made at once, leaving the scanner in state 0 before that byte.
void SkipToHeaderStart(ProgramValues& values) {
  const auto buffered = values.file.BufferedFrom(values.file_position - 1);
  if (buffered.empty()) return;
  const std::size_t next = NextByteToScan(buffered);
  values.file_position += next;
  values.current_byte.assign(1, static_cast<char>(buffered[next]));
}

}  // namespace

void ScanWorksheet(ProgramValues& values, Console& console, ErrorService& errors) {
  FetchNextByte(values, console, errors);
  values.scanner.body_index = 1;
  values.scanner.range_name.clear();
  while (!values.done) {
    if (values.scanner.scan_state == 0) SkipToHeaderStart(values);
    ScanByte(values, console);
    FetchNextByte(values, console, errors);
  }
}

}  // namespace wks
