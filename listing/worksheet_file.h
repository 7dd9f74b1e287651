#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "console/console.h"
#include "console/display_host.h"
#include "console/error_service.h"

namespace wks {

struct ProgramValues;

/// The open worksheet, read-only, streamed through one fixed buffer so that
/// memory does not grow with the file. Closed by its destructor.
class WorksheetFile {
 public:
  static constexpr std::size_t kDefaultBufferSize = 128 * 1024;

  /// `buffer_size` bytes are read at a time (small sizes are for tests).
  explicit WorksheetFile(std::size_t buffer_size = kDefaultBufferSize);
  WorksheetFile(WorksheetFile&& other) noexcept;
  WorksheetFile& operator=(WorksheetFile&& other) noexcept;
  WorksheetFile(const WorksheetFile&) = delete;
  WorksheetFile& operator=(const WorksheetFile&) = delete;
  ~WorksheetFile();

  /// Opens the regular file `name` in the current directory without
  /// blocking. Raises 67 for anything but a regular file or a refused open,
  /// 71 for a missing medium, 72 for an I/O error; returns false when there
  /// is no such file.
  bool Open(const std::string& name);
  bool IsOpen() const { return descriptor_ >= 0; }
  /// The length the file had when it was opened.
  std::uint64_t Size() const { return size_; }
  /// Closes the file; raises 71 or 72 when the host reports a failure.
  void Close();

  /// The byte at the 0-based `offset`, which must lie below `Size()`. A
  /// refill tells `host` that the program is busy. Raises 71 or 72 on a read
  /// failure, 62 when the file has become shorter.
  std::uint8_t ByteAt(std::uint64_t offset, DisplayHost& host) {
    const std::uint64_t index = offset - buffer_start_;  // wraps high when offset < buffer_start_
    if (index < buffer_filled_) return buffer_[static_cast<std::size_t>(index)];
    return Refill(offset, host);
  }

  /// The bytes already buffered from `offset` on, no further than `Size()`.
  std::span<const std::uint8_t> BufferedFrom(std::uint64_t offset) const;

 private:
  std::uint8_t Refill(std::uint64_t offset, DisplayHost& host);
  void Release() noexcept;

  /// Gives back a page-aligned buffer.
  struct AlignedDelete {
    void operator()(std::uint8_t* bytes) const { ::operator delete[](bytes, kBufferAlignment); }
  };
  /// The kernel copies into a page-aligned buffer at full speed; a few bytes
  /// off a page boundary it runs several times slower.
  static constexpr std::align_val_t kBufferAlignment{4096};

  int descriptor_ = -1;
  std::uint64_t size_ = 0;
  std::size_t buffer_size_;
  std::unique_ptr<std::uint8_t[], AlignedDelete> buffer_;
  std::uint64_t buffer_start_ = 0;
  std::size_t buffer_filled_ = 0;
};

/// How `OpenWorksheet` ended when it did not fail.
enum class OpenOutcome { Opened, NotFound };

/// Adds the default extension to the FileSpec, applies the name rules and
/// opens the worksheet. An empty or missing file is closed again, reported
/// with an empty line and "**** File not found ****", and gives NotFound.
OpenOutcome OpenWorksheet(ProgramValues& values, Console& console, ErrorService& errors);

/// Moves to the next byte: FilePosition up by one, then CurrentByte is that
/// byte, or empty with Done set past the end of the file.
void FetchNextByte(ProgramValues& values, Console& console, ErrorService& errors);

}  // namespace wks
