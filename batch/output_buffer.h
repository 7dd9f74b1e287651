#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wks {

/// Writes all of `bytes` to `fd`, waiting on a non-blocking descriptor;
/// the errno of a failure, if any.
std::optional<int> WriteAll(int fd, std::string_view bytes);

/// The run's output: gathered in memory and written to a descriptor in
/// large pieces. After a failed write nothing more is written.
class OutputBuffer {
 public:
  /// Runs a write; a progress line on the same terminal wraps it to stay clear of it.
  using WriteWrapper = std::function<void(const std::function<void()>& write)>;

  explicit OutputBuffer(int fd, std::size_t flush_size = 64 * 1024) : fd_(fd), flush_size_(flush_size) {}

  /// Where the writers append their text.
  std::string& Text() { return text_; }
  /// Writes what has been gathered once it is large, or always when
  /// `eager`; false once a write has failed.
  bool Written(bool eager = false);
  /// The errno of the failed write.
  std::optional<int> Failure() const { return failure_; }
  void WrapWrites(WriteWrapper wrapper) { wrapper_ = std::move(wrapper); }

 private:
  int fd_;
  std::size_t flush_size_;
  std::string text_;
  std::optional<int> failure_;
  WriteWrapper wrapper_;
};

}  // namespace wks
