#include "worksheet/byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wks {

ByteSource::ByteSource(std::size_t buffer_size, RefillHook on_refill)
    : buffer_size_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(new (kBufferAlignment) std::uint8_t[buffer_size_]),
      on_refill_(std::move(on_refill)) {}

void ByteSource::Start(int fd, std::optional<std::uint64_t> limit) {
  fd_ = fd;
  limit_ = limit;
  consumed_before_buffer_ = 0;
  begin_ = 0;
  end_ = 0;
  failure_.reset();
}

void ByteSource::Refill() {
  consumed_before_buffer_ += end_;
  begin_ = 0;
  end_ = 0;
  failure_.reset();
  std::size_t wanted = buffer_size_;
  if (limit_) {
    const std::uint64_t left = *limit_ - consumed_before_buffer_;
    if (left == 0) return;
    wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, left));
  }
  if (fd_ < 0) return;
  if (on_refill_) on_refill_();
  ssize_t count = 0;
  while ((count = ::read(fd_, buffer_.get(), wanted)) < 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    // A pipe that a parent made non-blocking: wait for data.
    pollfd ready{fd_, POLLIN, 0};
    ::poll(&ready, 1, -1);
  }
  if (count < 0) {
    failure_ = ReadError{ReadError::Kind::System, errno};
  } else if (count == 0 && limit_) {
    failure_ = ReadError{ReadError::Kind::Shortened};
  } else {
    end_ = static_cast<std::size_t>(count);
  }
}

bool ByteSource::Skip(std::uint64_t count) {
  while (count > 0) {
    const std::span<const std::uint8_t> bytes = Available();
    if (bytes.empty()) return false;
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes.size()));
    Consume(step);
    count -= step;
  }
  return true;
}

bool ByteSource::Read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::span<const std::uint8_t> bytes = Available();
    if (bytes.empty()) return false;
    const std::size_t step = std::min(out.size() - done, bytes.size());
    std::memcpy(out.data() + done, bytes.data(), step);
    Consume(step);
    done += step;
  }
  return true;
}

}  // namespace wks
