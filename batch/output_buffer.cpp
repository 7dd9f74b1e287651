#include "batch/output_buffer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace wks {

std::optional<int> WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return std::nullopt;
}

bool OutputBuffer::Written(bool eager) {
  if (failure_) return false;
  if (text_.empty() || (!eager && text_.size() < flush_size_)) return true;
  const auto write = [this] { failure_ = WriteAll(fd_, text_); };
  if (wrapper_) {
    wrapper_(write);
  } else {
    write();
  }
  text_.clear();
  return !failure_;
}

}  // namespace wks
