#include "batch/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace wks {
namespace {

TEST(ProgressTest, TheLineTellsTheTimeTheFilesAndTheRate) {
  EXPECT_EQ(ProgressLine(12.7, 120, 2000, 3'400'000), "wksnames: 0:12, 120 of 2000 files, 3.4 MB/s");
  EXPECT_EQ(ProgressLine(0, 0, 1, 0), "wksnames: 0:00, 0 of 1 file, 0 B/s");
  EXPECT_EQ(ProgressLine(75, 1, std::nullopt, 750), "wksnames: 1:15, 1 file, 750 B/s");
  EXPECT_EQ(ProgressLine(3725, 7, std::nullopt, 2'500'000'000), "wksnames: 1:02:05, 7 files, 2.5 GB/s");
}

TEST(ProgressTest, NothingIsDrawnInAShortRunAndWritesPassThrough) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    Progress progress(ends[1], true, 3);
    progress.FileDone();
    progress.Clear([&] { ASSERT_EQ(::write(ends[1], "message\n", 8), 8); });
  }
  ::close(ends[1]);
  char bytes[64];
  const ssize_t count = ::read(ends[0], bytes, sizeof bytes);
  ::close(ends[0]);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(count)), "message\n");
}

TEST(ProgressTest, ALongRunDrawsTheLineAndErasesIt) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    Progress progress(ends[1], true, std::nullopt);
    progress.FileDone();
    progress.BytesRead(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1350));
  }
  ::close(ends[1]);
  std::string drawn;
  char bytes[4096];
  for (ssize_t count; (count = ::read(ends[0], bytes, sizeof bytes)) > 0;) drawn.append(bytes, count);
  ::close(ends[0]);
  EXPECT_TRUE(drawn.starts_with("\rwksnames: 0:01, 1 file, ")) << drawn;
  EXPECT_TRUE(drawn.ends_with("\x1b[K\r\x1b[K")) << drawn;
  const auto draws = std::count(drawn.begin(), drawn.end(), '\r') - 1;
  EXPECT_GE(draws, 2);
  EXPECT_LE(draws, 5);
}

}  // namespace
}  // namespace wks
