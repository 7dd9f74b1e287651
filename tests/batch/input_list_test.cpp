#include "batch/input_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/batch/scratch_tree.h"

namespace wks {
namespace {

using testing::ScratchTree;

/// Every input as "kind path", the kinds N(amed), F(ound), S(tandard input), U(nlisted).
template <class Source>
std::vector<std::string> Drain(Source& source) {
  std::vector<std::string> entries;
  while (std::optional<Input> input = source.Next()) {
    constexpr const char* kKinds = "NFSUR";
    entries.push_back(std::string(1, kKinds[static_cast<int>(input->kind)]) + " " + input->path +
                      (input->kind == Input::Kind::Refused ? ": " + input->refusal + (input->slip ? " (slip)" : "") : ""));
  }
  return entries;
}

/// A list written into a pipe by a thread of its own, read back by a ListReader.
std::vector<std::string> ReadList(const std::string& list, char separator) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    // In small pieces, so that entries cross the reads.
    for (std::size_t at = 0; at < list.size(); at += 7) {
      const std::size_t count = std::min<std::size_t>(7, list.size() - at);
      EXPECT_EQ(::write(ends[1], list.data() + at, count), static_cast<ssize_t>(count));
    }
    ::close(ends[1]);
  });
  ListReader reader(ends[0], true, "LIST", separator);
  std::vector<std::string> entries = Drain(reader);
  writer.join();
  return entries;
}

TEST(ListReaderTest, SplitsAtTheSeparatorAndIgnoresEmptyEntries) {
  EXPECT_EQ(ReadList("a.wks\n\nb c.wk1\n\nlast", '\n'), (std::vector<std::string>{"N a.wks", "N b c.wk1", "N last"}));
  EXPECT_EQ(ReadList(std::string("new\nline.wks\0\0tab\t.wk1\0", 22), '\0'),
            (std::vector<std::string>{"N new\nline.wks", "N tab\t.wk1"}));
  EXPECT_TRUE(ReadList("\n\n", '\n').empty());
}

TEST(ListReaderTest, ALineLongerThanAPathIsRefusedWithoutBeingHeld) {
  const std::string longest(ListReader::kLongestPath, 'p');
  EXPECT_EQ(ReadList("a\n" + longest + "\n" + longest + "q\nb", '\n'),
            (std::vector<std::string>{"N a", "N " + longest, "R LIST: line 3 is longer than a path can be", "N b"}));
  EXPECT_EQ(ReadList(std::string(300 * 1024, 'p'), '\0'),
            (std::vector<std::string>{"R LIST: entry 1 is longer than a path can be"}));
}

TEST(ListReaderTest, ANulInALineIsASlipAtFirstAndARefusalAfter) {
  EXPECT_EQ(ReadList(std::string("a.wks\0b.wks\0", 12), '\n'),
            (std::vector<std::string>{"R LIST: line 1 holds a NUL byte (use -0 for NUL-separated lists) (slip)"}));
  EXPECT_EQ(ReadList(std::string("a.wks\n\nb\0c\nd.wks\n", 16), '\n'),
            (std::vector<std::string>{"N a.wks", "R LIST: line 3 holds a NUL byte (use -0 for NUL-separated lists)",
                                      "N d.wks"}));
}

TEST(ListReaderTest, AListThatCannotBeReadIsReportedOnce) {
  ScratchTree tree;
  auto missing = ListReader::Open(tree.Path() + "/none", '\n');
  EXPECT_EQ(Drain(*missing), (std::vector<std::string>{"U " + tree.Path() + "/none"}));
  auto directory = ListReader::Open(tree.Path(), '\n');
  std::optional<Input> entry = directory->Next();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->kind, Input::Kind::Unlisted);
  EXPECT_EQ(entry->failure, (ReadError{ReadError::Kind::System, EISDIR}));
  EXPECT_FALSE(directory->Next());
}

TEST(DirectoryWalkTest, FindsRegularFilesOnlyAndFollowsNoLink) {
  ScratchTree tree;
  tree.File("top.wks");
  tree.File("sub/deeper/inner.wk1");
  tree.File("sub/.hidden");
  tree.Directory("empty");
  ASSERT_EQ(::symlink("..", (tree.Path() + "/sub/loop").c_str()), 0);
  ASSERT_EQ(::symlink("top.wks", (tree.Path() + "/link.wks").c_str()), 0);
  ASSERT_EQ(::mkfifo((tree.Path() + "/sub/fifo").c_str(), 0644), 0);

  DirectoryWalk walk(tree.Path() + "/", false);
  const std::string root = "F " + tree.Path() + "/";
  EXPECT_EQ(Drain(walk), (std::vector<std::string>{root + "sub/.hidden", root + "sub/deeper/inner.wk1", root + "top.wks"}));
  EXPECT_EQ(walk.Skips().links, 2u);
  EXPECT_EQ(walk.Skips().special_files, 1u);
}

TEST(DirectoryWalkTest, EntriesComeInBytewiseOrderWhateverOrderTheyWereMadeIn) {
  const std::vector<std::string> names{"b", "A", "a", "\xC3\xA9", "B.wk1", "_", "10", "9"};
  std::vector<std::vector<std::string>> walks;
  for (const bool reverse : {false, true}) {
    ScratchTree tree;
    std::vector<std::string> order = names;
    if (reverse) std::reverse(order.begin(), order.end());
    for (const std::string& name : order) tree.File("d/" + name);
    DirectoryWalk walk(tree.Path(), false);
    std::vector<std::string> found;
    for (const std::string& entry : Drain(walk)) found.push_back(entry.substr(entry.rfind('/') + 1));
    walks.push_back(found);
  }
  EXPECT_EQ(walks[0], walks[1]);
  EXPECT_EQ(walks[0], (std::vector<std::string>{"10", "9", "A", "B.wk1", "_", "a", "b", "\xC3\xA9"}));
}

TEST(DirectoryWalkTest, FollowsLinksWhenAskedAndNeverBackUpItsOwnPath) {
  ScratchTree tree;
  tree.File("real/in.wks");
  tree.File("other/there.wk1");
  ASSERT_EQ(::symlink(".", (tree.Path() + "/real/self").c_str()), 0);
  ASSERT_EQ(::symlink("../other", (tree.Path() + "/real/side").c_str()), 0);
  ASSERT_EQ(::symlink("in.wks", (tree.Path() + "/real/alias.wks").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (tree.Path() + "/real/dangling").c_str()), 0);
  DirectoryWalk walk(tree.Path() + "/real", true);
  const std::string root = "F " + tree.Path() + "/real/";
  EXPECT_EQ(Drain(walk), (std::vector<std::string>{root + "alias.wks", root + "in.wks", root + "side/there.wk1"}));
  EXPECT_EQ(walk.Skips().loops, 1u);
  EXPECT_EQ(walk.Skips().links, 1u);
}

TEST(DirectoryWalkTest, ATreeDeeperThanAPathCanNameIsWalked) {
  ScratchTree tree;
  // Made a level at a time relative to the one above, as no path could name the deepest.
  int at = ::open(tree.Path().c_str(), O_RDONLY | O_DIRECTORY);
  const std::string level(200, 'd');
  std::size_t depth = 0;
  for (; depth * (level.size() + 1) < 2 * 4096; ++depth) {
    ASSERT_EQ(::mkdirat(at, level.c_str(), 0755), 0);
    const int next = ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    at = next;
  }
  const int file = ::openat(at, "DEEP.WKS", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ::close(file);
  ::close(at);
  DirectoryWalk walk(tree.Path(), false);
  const std::vector<std::string> found = Drain(walk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_GT(found[0].size(), 4096u);
  EXPECT_TRUE(found[0].ends_with("/DEEP.WKS"));
  // ScratchTree cannot remove what no path names: the levels go from the top, relative to each other.
  std::function<void(int, std::size_t)> remove = [&](int directory, std::size_t left) {
    if (left == 0) {
      ::unlinkat(directory, "DEEP.WKS", 0);
      return;
    }
    const int inner = ::openat(directory, level.c_str(), O_RDONLY | O_DIRECTORY);
    remove(inner, left - 1);
    ::close(inner);
    ::unlinkat(directory, level.c_str(), AT_REMOVEDIR);
  };
  const int top = ::open(tree.Path().c_str(), O_RDONLY | O_DIRECTORY);
  remove(top, depth);
  ::close(top);
}

TEST(DirectoryWalkTest, ADirectoryThatCannotBeReadIsReportedAndTheWalkGoesOn) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  ScratchTree tree;
  tree.File("a/locked/secret.wks");
  tree.File("b.wks");
  ASSERT_EQ(::chmod((tree.Path() + "/a/locked").c_str(), 0), 0);
  DirectoryWalk walk(tree.Path(), false);
  std::vector<std::string> found = Drain(walk);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"F " + tree.Path() + "/b.wks", "U " + tree.Path() + "/a/locked"}));
  ::chmod((tree.Path() + "/a/locked").c_str(), 0755);
}

TEST(InputListTest, WalksTheDirectoriesAmongTheOperandsInTheirPlace) {
  ScratchTree tree;
  tree.File("dir/in.wks");
  const std::string file = tree.File("named.wks");
  BatchOptions options;
  options.files = {file, tree.Path() + "/dir", "-", tree.Path() + "/none"};
  InputList plain(options);
  EXPECT_EQ(plain.KnownTotal(), 4u);
  EXPECT_TRUE(plain.ManyFiles());
  EXPECT_EQ(Drain(plain),
            (std::vector<std::string>{"N " + file, "N " + tree.Path() + "/dir", "S -", "N " + tree.Path() + "/none"}));
  options.recursive = true;
  InputList walked(options);
  EXPECT_FALSE(walked.KnownTotal());
  EXPECT_EQ(Drain(walked), (std::vector<std::string>{"N " + file, "F " + tree.Path() + "/dir/in.wks", "S -",
                                                     "N " + tree.Path() + "/none"}));
}

TEST(InputListTest, WithRTheEntriesOfAListAreTakenAsFound) {
  ScratchTree tree;
  tree.File("dir/in.wks");
  const std::string file = tree.File("named.wks");
  const std::string list = tree.File("list", tree.Path() + "/dir\n" + file + "\n");
  BatchOptions options;
  options.files_from = list;
  InputList named(options);
  EXPECT_EQ(Drain(named), (std::vector<std::string>{"N " + tree.Path() + "/dir", "N " + file}));
  options.recursive = true;
  InputList found(options);
  EXPECT_EQ(Drain(found), (std::vector<std::string>{"F " + tree.Path() + "/dir/in.wks", "F " + file}));
}

TEST(InputListTest, OneFileIsListedWithoutItsName) {
  BatchOptions options;
  options.files = {"a.wks"};
  EXPECT_FALSE(InputList(options).ManyFiles());
  options.files_from = "/dev/null";
  options.files.clear();
  InputList listed(options);
  EXPECT_TRUE(listed.ManyFiles());
  EXPECT_FALSE(listed.KnownTotal());
  EXPECT_FALSE(listed.Next());
}

}  // namespace
}  // namespace wks
