// Scans any bytes as a worksheet with the byte scan's bulk search and holds
// the result to ScanByte fed one byte at a time, as the listing's loop
// would. The first input byte picks the read buffer size, so headers and
// runs fall across buffer boundaries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "worksheet/byte_scan.h"
#include "worksheet/byte_source.h"

namespace {

/// What a scan found and where it stopped.
struct Scan {
  std::vector<wks::NameRecord> names;
  std::size_t steps = 0;  // bytes handed to the scanner
  bool done = false;
  int scan_state = 0;
  int body_index = 1;
  bool operator==(const Scan&) const = default;
};

Scan ByteByByte(const std::string& bytes) {
  Scan scan;
  wks::NameScanner scanner;
  while (scan.steps < bytes.size() && !scan.done) {
    const auto byte = static_cast<std::uint8_t>(bytes[scan.steps++]);
    if (auto record = wks::ScanByte(scanner, byte, scan.done)) scan.names.push_back(std::move(*record));
  }
  scan.scan_state = scanner.scan_state;
  scan.body_index = scanner.body_index;
  return scan;
}

Scan InBulk(const std::string& bytes, std::size_t buffer_size) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) std::abort();
  // Small inputs fit in the pipe, so it can be filled before it is read.
  if (::write(pipe_fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(pipe_fds[1]);
  wks::ByteSource source(buffer_size);
  source.Start(pipe_fds[0]);
  Scan scan;
  wks::NameScanner scanner;
  while (!scan.done) {
    const auto available = source.Available();
    if (available.empty()) break;
    const std::size_t used = wks::ScanBytes(scanner, available, scan.done,
                                            [&](wks::NameRecord&& record) { scan.names.push_back(std::move(record)); });
    if (used == 0 || used > available.size()) std::abort();
    source.Consume(used);
    scan.steps += used;
  }
  ::close(pipe_fds[0]);
  scan.scan_state = scanner.scan_state;
  scan.body_index = scanner.body_index;
  return scan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 60000) return 0;
  const std::size_t buffer_size = data[0] % 64 + 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!(InBulk(bytes, buffer_size) == ByteByByte(bytes))) std::abort();
  return 0;
}
