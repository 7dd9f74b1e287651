#include "listing/worksheet_scan.h"

#include <cstring>

namespace wks {
namespace {

/// While the scanner waits for the first header byte, every other byte
/// leaves it unchanged, so the fetches up to the next 0x0B (or to the last
/// buffered byte) can be made at once.
void SkipToHeaderStart(ProgramValues& values) {
  const auto buffered = values.file.BufferedFrom(values.file_position - 1);
  if (buffered.empty() || buffered[0] == kNameRecordHeader[0]) return;
  const void* found = std::memchr(buffered.data(), kNameRecordHeader[0], buffered.size());
  const std::size_t last = found != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - buffered.data())
                                            : buffered.size() - 1;
  values.file_position += last;
  values.current_byte.assign(1, static_cast<char>(buffered[last]));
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
