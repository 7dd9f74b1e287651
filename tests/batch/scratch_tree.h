#pragma once

#include <string>

namespace wks::testing {

/// A fresh temporary directory for one test, removed with all it holds.
class ScratchTree {
 public:
  ScratchTree();
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;
  ~ScratchTree();

  const std::string& Path() const { return path_; }
  /// Writes a file at `relative`, making the directories before it.
  std::string File(const std::string& relative, const std::string& bytes = "x");
  std::string Directory(const std::string& relative);

 private:
  std::string path_;
};

}  // namespace wks::testing
