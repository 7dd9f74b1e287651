/*
 * Opens a worksheet from the current directory and hands it out byte by byte. OpenWorksheet
 * completes and checks the typed name, opens the file and records its length; FetchNextByte then
 * advances a 1-based position and asks ByteAt for that byte, which calls Refill when the buffer
 * does not hold it. The length taken at opening stays the limit from then on, even if the file
 * grows. Failures are raised inside errors.Run steps, so each carries a line number.
 */
#include "listing/worksheet_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "console/program_signals.h"
#include "listing/file_name_rules.h"
#include "listing/host_error_codes.h"
#include "listing/program_values.h"

namespace wks {
namespace {

constexpr std::uint8_t kInputPastEnd = 62;
constexpr std::uint8_t kTooManyFiles = 67;
constexpr std::uint16_t kOpenLine = 6080;
constexpr std::uint16_t kRecordLine = 6090;

// Folds only A to Z, whatever the locale. This form of std::equal also compares lengths, so "A.WK"
// does not match "A.WKS".
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

/// The first entry of the current directory, in byte order, whose name
/// differs from `name` only in ASCII letter case.
std::optional<std::string> EntryIgnoringCase(const std::string& name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir("."), closedir);
  if (!directory) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(directory.get())) {
    const std::string_view entry_name = entry->d_name;
    // readdir promises no order, so the smallest name is kept to make the choice repeatable: with
    // DATA.WKS and Data.wks present, "data.wks" finds DATA.WKS, as 'A' sorts before 'a'.
    if (EqualIgnoringAsciiCase(entry_name, name) && (!found || entry_name < *found)) found = std::string(entry_name);
  }
  return found;
}

}  // namespace

// At least one byte, because a pread of zero bytes returns 0, which Refill would take for a
// shortened file.
WorksheetFile::WorksheetFile(std::size_t buffer_size)
    : buffer_size_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(new (kBufferAlignment) std::uint8_t[buffer_size_]) {}

// The source is left with descriptor -1 and nothing buffered, so only one object closes the file
// and the source no longer claims bytes in a buffer it gave away.
WorksheetFile::WorksheetFile(WorksheetFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      size_(other.size_),
      buffer_size_(other.buffer_size_),
      buffer_(std::move(other.buffer_)),
      buffer_start_(other.buffer_start_),
      buffer_filled_(std::exchange(other.buffer_filled_, 0)) {}

WorksheetFile& WorksheetFile::operator=(WorksheetFile&& other) noexcept {
  if (this != &other) {
    // The file held so far must be closed before its descriptor is overwritten, or it would leak.
    Release();
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = other.size_;
    buffer_size_ = other.buffer_size_;
    buffer_ = std::move(other.buffer_);
    buffer_start_ = other.buffer_start_;
    buffer_filled_ = std::exchange(other.buffer_filled_, 0);
  }
  return *this;
}

WorksheetFile::~WorksheetFile() { Release(); }

// Ignores the result of close, since the destructor must not raise; Close is the way to learn of a
// failure. Repeated calls do nothing more.
void WorksheetFile::Release() noexcept {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  buffer_filled_ = 0;
}

bool WorksheetFile::Open(const std::string& name) {
  // The previous file is closed first, so it is gone even when this call fails.
  Release();
  if (name.empty()) return false;
  std::string entry = name;
  struct stat status {};
  if (::stat(entry.c_str(), &status) != 0) {
    // Only ENOENT leads to the search without regard to case, so an exact match wins and other
    // failures are raised at once.
    if (errno != ENOENT) RaiseError(ErrorCodeOfOpenFailure(errno));
    std::optional<std::string> other = EntryIgnoringCase(name);
    if (!other) return false;
    entry = std::move(*other);
    if (::stat(entry.c_str(), &status) != 0) {
      if (errno == ENOENT) return false;
      RaiseError(ErrorCodeOfOpenFailure(errno));
    }
  }
  // Devices and pipes are never opened: opening one may block or act on it.
  if (!S_ISREG(status.st_mode)) RaiseError(kTooManyFiles);

  // O_NONBLOCK matters if the entry became a pipe after the stat: opening a pipe to read would
  // otherwise wait for a writer. The fstat below then refuses it.
  const int descriptor = ::open(entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return false;
    RaiseError(ErrorCodeOfOpenFailure(errno));
  }
  descriptor_ = descriptor;
  // The entry may have been replaced between the two looks at it.
  if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    Release();
    RaiseError(kTooManyFiles);
  }
  size_ = static_cast<std::uint64_t>(status.st_size);
  buffer_start_ = 0;
  buffer_filled_ = 0;
  return true;
}

void WorksheetFile::Close() {
  if (descriptor_ < 0) return;
  // The descriptor is forgotten before the result is looked at, so an error raised below cannot
  // lead the destructor to close the same number again. EINTR is neither reported nor retried.
  const int result = ::close(std::exchange(descriptor_, -1));
  buffer_filled_ = 0;
  if (result != 0 && errno != EINTR) RaiseError(ErrorCodeOfReadFailure(errno));
}

std::span<const std::uint8_t> WorksheetFile::BufferedFrom(std::uint64_t offset) const {
  // A file that grew may have filled the buffer past size_. With size_ 10 and 14 bytes buffered
  // from 0, the end is 10, and offset 8 gives 2 bytes.
  const std::uint64_t buffer_end = std::min<std::uint64_t>(buffer_start_ + buffer_filled_, size_);
  if (offset < buffer_start_ || offset >= buffer_end) return {};
  return {buffer_.get() + (offset - buffer_start_), static_cast<std::size_t>(buffer_end - offset)};
}

std::uint8_t WorksheetFile::Refill(std::uint64_t offset, DisplayHost& host) {
  host.Busy();
  // pread overwrites the buffer, so the old range is dropped first; after a failure ByteAt finds
  // nothing buffered and reads again.
  buffer_filled_ = 0;
  ssize_t count = 0;
  do {
    count = ::pread(descriptor_, buffer_.get(), buffer_size_, static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  if (count < 0) RaiseError(ErrorCodeOfReadFailure(errno));
  if (count == 0) RaiseError(kInputPastEnd);  // the file was cut short after it was opened
  buffer_start_ = offset;
  // A short read is fine: only the bytes received count, and the next offset beyond them causes
  // another refill. The block starts at offset, so the wanted byte is the first.
  buffer_filled_ = static_cast<std::size_t>(count);
  return buffer_[0];
}

OpenOutcome OpenWorksheet(ProgramValues& values, Console& console, ErrorService& errors) {
  errors.Run(6070, [&] { AppendDefaultExtension(values.file_spec); });
  FileNameOutcome name;
  bool exists = false;
  errors.Run(kOpenLine, [&] {
    name = ResolveFileName(values.file_spec);
    if (name.error_code != 0 && name.error_line == kOpenLine) RaiseError(name.error_code);
    if (name.error_code == 0) exists = values.file.Open(name.disk_name);
  });
  // The screen device is the one name that gets this far only to be refused
  // the one-byte record here.
  errors.Run(kRecordLine, [&] {
    if (name.error_code != 0) RaiseError(name.error_code);
  });
  if (exists) values.file_size = values.file.Size();
  // An empty file takes the same way out as a missing one, but has to be closed first.
  if (exists && values.file_size > 0) return OpenOutcome::Opened;
  if (exists) errors.Run(6140, [&] { values.file.Close(); });
  // A missing file is reported like an empty one; nothing is created.
  console.PrintText("", Ending::EndLine);
  console.PrintText("**** File not found ****", Ending::EndLine);
  return OpenOutcome::NotFound;
}

void FetchNextByte(ProgramValues& values, Console& console, ErrorService& errors) {
  errors.ResumeTarget(7590, [&] {
    // The position moves outside step 7560, so running that step again reads the same byte and
    // skips none. With a file of 3 bytes, the fourth call makes it 4, which sets done and empties
    // current_byte.
    ++values.file_position;
    if (values.file_position > values.file_size) {
      values.done = true;
      values.current_byte.clear();
      return;
    }
    errors.Run(7560, [&] {
      const std::uint8_t byte = values.file.ByteAt(values.file_position - 1, console.Host());
      values.current_byte.assign(1, static_cast<char>(byte));
    });
  });
}

}  // namespace wks
