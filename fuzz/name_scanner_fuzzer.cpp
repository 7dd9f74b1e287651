// Scans any bytes as a worksheet with the program's fast loop and holds the
// result to a byte-by-byte model of the scan loop over the same bytes in
// memory. The first input byte picks the read buffer size, so headers and
// runs fall across buffer boundaries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/scan_machine.h"
#include "listing/worksheet_scan.h"

namespace {

/// The scan loop as plain steps: fetch, then scan and fetch until Done.
void ScanByteByByte(const std::string& bytes, wks::fuzzing::ScanMachine& machine) {
  wks::ProgramValues& values = machine.values;
  auto fetch = [&] {
    ++values.file_position;
    if (values.file_position > bytes.size()) {
      values.done = true;
      values.current_byte.clear();
    } else {
      values.current_byte.assign(1, bytes[values.file_position - 1]);
    }
  };
  fetch();
  while (!values.done) {
    wks::ScanByte(values, machine.console);
    fetch();
  }
}

bool SameScan(const wks::fuzzing::ScanMachine& a, const wks::fuzzing::ScanMachine& b) {
  return a.Shown() == b.Shown() && a.values.file_position == b.values.file_position &&
         a.values.done == b.values.done && a.values.current_byte == b.values.current_byte &&
         a.values.scanner.scan_state == b.values.scanner.scan_state &&
         a.values.scanner.body_index == b.values.scanner.body_index &&
         a.screen.CursorLine() == b.screen.CursorLine() && a.screen.CursorColumn() == b.screen.CursorColumn();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Each input is written to WORK.WKS of a directory of this run's own.
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("wksnames-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  std::atexit([] {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(here.parent_path());
    std::error_code ignored;
    std::filesystem::remove_all(here, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t buffer_size = data[0] % 64 + 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    std::ofstream out("WORK.WKS", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  wks::fuzzing::ScanMachine fast(buffer_size);
  fast.values.file_spec = "WORK";
  if (wks::OpenWorksheet(fast.values, fast.console, fast.errors) != wks::OpenOutcome::Opened) std::abort();
  wks::ScanWorksheet(fast.values, fast.console, fast.errors);

  wks::fuzzing::ScanMachine model(1);  // reads no file
  ScanByteByByte(bytes, model);
  if (!SameScan(fast, model)) std::abort();
  return 0;
}
