#pragma once

#include <dirent.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/input.h"

namespace wks {

/// The regular files under a directory, found one at a time in the order
/// the directories give them. Symbolic links inside the tree are not
/// followed, and FIFOs, sockets and devices are passed over without being
/// opened. Memory and descriptors grow with the depth of the tree only.
class DirectoryWalk {
 public:
  explicit DirectoryWalk(std::string root);

  /// The next regular file as a Found input, a directory that cannot be
  /// read as an Unlisted one, or none at the end of the walk.
  std::optional<Input> Next();

 private:
  struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
  };
  struct OpenDirectory {
    std::unique_ptr<DIR, CloseDirectory> stream;
    std::string path;
  };
  /// Opens the directory `name` (relative to `at`) as the innermost one;
  /// its failure as an Unlisted input when it cannot be opened.
  std::optional<Input> Enter(int at, const char* name, std::string path);

  /// The directories being read, the innermost last.
  std::vector<OpenDirectory> open_;
  /// The root that could not be opened, reported by the first Next.
  std::optional<Input> pending_failure_;
};

}  // namespace wks
