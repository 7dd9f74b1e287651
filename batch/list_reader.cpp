#include "batch/list_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wks {
namespace {

constexpr std::size_t kListBufferSize = 64 * 1024;

}  // namespace

ListReader::ListReader(int fd, bool owns, std::string name, char separator)
    : fd_(fd), owns_(owns), name_(std::move(name)), separator_(separator), buffer_(new char[kListBufferSize]) {}

ListReader::~ListReader() {
  if (owns_ && fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ListReader> ListReader::Open(const std::string& path, char separator) {
  if (path == "-") return std::make_unique<ListReader>(STDIN_FILENO, false, path, separator);
  // A list may well be a pipe, such as bash's <(find ...): it is opened
  // and read as it comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  auto reader = std::make_unique<ListReader>(fd, true, path, separator);
  if (fd < 0) {
    reader->failure_ = ReadError{ReadError::Kind::System, errno};
    reader->ended_ = true;
  }
  return reader;
}

bool ListReader::Refill() {
  if (ended_) return false;
  begin_ = 0;
  ssize_t count = 0;
  while ((count = ::read(fd_, buffer_.get(), kListBufferSize)) < 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    // A pipe that a parent made non-blocking: wait for more of the list.
    pollfd ready{fd_, POLLIN, 0};
    ::poll(&ready, 1, -1);
  }
  if (count <= 0) {
    end_ = 0;
    ended_ = true;
    if (count < 0) failure_ = ReadError{ReadError::Kind::System, errno};
    return false;
  }
  end_ = static_cast<std::size_t>(count);
  return true;
}

bool ListReader::NextIsReady() const {
  return ended_ || std::memchr(buffer_.get() + begin_, separator_, end_ - begin_) != nullptr;
}

std::optional<Input> ListReader::Next() {
  std::string path;
  while (true) {
    if (begin_ == end_ && !Refill()) break;
    const char* start = buffer_.get() + begin_;
    const auto* stop = static_cast<const char*>(std::memchr(start, separator_, end_ - begin_));
    if (stop == nullptr) {
      path.append(start, end_ - begin_);
      begin_ = end_;
      continue;
    }
    path.append(start, static_cast<std::size_t>(stop - start));
    begin_ += static_cast<std::size_t>(stop - start) + 1;
    if (!path.empty()) return Input{std::move(path), Input::Kind::Named, {}};
  }
  // The piece of a path before a failed read is no path at all.
  if (failure_) {
    const ReadError failure = *failure_;
    failure_.reset();
    return Input{name_, Input::Kind::Unlisted, failure};
  }
  if (!path.empty()) return Input{std::move(path), Input::Kind::Named, {}};
  return std::nullopt;
}

}  // namespace wks
