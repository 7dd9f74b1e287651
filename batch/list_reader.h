#pragma once

#include <memory>
#include <optional>
#include <string>

#include "batch/input.h"

namespace wks {

/// The paths of a list read as a stream: each ends with `separator` (line
/// feed or NUL) or with the end of the list; empty entries are ignored.
/// Memory holds one piece of the list and the path being read, however
/// long the list is.
class ListReader {
 public:
  /// Reads from `fd`, which the reader closes at its end when it `owns` it.
  /// `name` is the list's name in the report of a failed read.
  ListReader(int fd, bool owns, std::string name, char separator);
  ListReader(const ListReader&) = delete;
  ListReader& operator=(const ListReader&) = delete;
  ~ListReader();

  /// Opens the list at `path` ("-" for standard input); a list that cannot
  /// be opened gives a single Unlisted entry.
  static std::unique_ptr<ListReader> Open(const std::string& path, char separator);

  /// The next path as a Named input, an Unlisted one when the list cannot be
  /// read on, or none at its end.
  std::optional<Input> Next();
  /// Whether Next would answer without waiting for more of the list.
  bool NextIsReady() const;

 private:
  bool Refill();

  int fd_;
  bool owns_;
  std::string name_;
  char separator_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  std::optional<ReadError> failure_;
};

}  // namespace wks
