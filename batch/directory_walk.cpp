#include "batch/directory_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace wks {
namespace {

std::string ChildPath(const std::string& directory, const char* name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

/// The entry's type without following a symbolic link: DT_REG, DT_DIR or
/// another; asked of the file system only when the directory does not say.
unsigned char EntryType(int at, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type;
  struct stat status {};
  if (::fstatat(at, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  if (S_ISREG(status.st_mode)) return DT_REG;
  if (S_ISDIR(status.st_mode)) return DT_DIR;
  return DT_UNKNOWN;
}

}  // namespace

DirectoryWalk::DirectoryWalk(std::string root) { pending_failure_ = Enter(AT_FDCWD, root.c_str(), root); }

std::optional<Input> DirectoryWalk::Enter(int at, const char* name, std::string path) {
  // O_NOFOLLOW: a directory swapped for a link since it was looked at is not entered.
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (at == AT_FDCWD ? 0 : O_NOFOLLOW);
  const int fd = ::openat(at, name, flags);
  DIR* stream = fd < 0 ? nullptr : ::fdopendir(fd);
  if (stream == nullptr) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    return Input{std::move(path), Input::Kind::Unlisted, ReadError{ReadError::Kind::System, error}};
  }
  open_.push_back({std::unique_ptr<DIR, CloseDirectory>(stream), std::move(path)});
  return std::nullopt;
}

std::optional<Input> DirectoryWalk::Next() {
  if (pending_failure_) return std::exchange(pending_failure_, std::nullopt);
  while (!open_.empty()) {
    OpenDirectory& directory = open_.back();
    errno = 0;
    const dirent* entry = ::readdir(directory.stream.get());
    if (entry == nullptr) {
      const int error = errno;
      std::string path = std::move(directory.path);
      open_.pop_back();
      if (error != 0) return Input{std::move(path), Input::Kind::Unlisted, ReadError{ReadError::Kind::System, error}};
      continue;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const int at = ::dirfd(directory.stream.get());
    switch (EntryType(at, *entry)) {
      case DT_REG:
        return Input{ChildPath(directory.path, entry->d_name), Input::Kind::Found, {}};
      case DT_DIR:
        // `directory` may move when the stack grows: the path is made first.
        if (auto failure = Enter(at, entry->d_name, ChildPath(directory.path, entry->d_name))) return failure;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace wks
