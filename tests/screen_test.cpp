#include "screen/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wks {
namespace {

/// Puts the bytes of `text` one by one.
void PutText(Screen& screen, std::string_view text) {
  for (char byte : text) screen.Put(static_cast<std::uint8_t>(byte));
}

class ScreenAtWidth : public ::testing::TestWithParam<int> {};

TEST_P(ScreenAtWidth, StartsBlankWithTheCursorHiddenAtTheTopLeft) {
  const Screen screen(GetParam());
  EXPECT_EQ(screen.Width(), GetParam());
  for (int line = 1; line <= kScreenLines; ++line) EXPECT_EQ(screen.Line(line), std::string(GetParam(), ' '));
  EXPECT_EQ(screen.CursorLine(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.LastNonBlankLine(), 0);
}

TEST_P(ScreenAtWidth, WritingTheLastColumnGoesAtOnceToTheNextLine) {
  const int width = GetParam();
  Screen screen(width);
  PutText(screen, std::string(width - 1, 'x'));
  EXPECT_EQ(screen.CursorLine(), 1);
  EXPECT_EQ(screen.CursorColumn(), width);
  screen.Put('y');
  EXPECT_EQ(screen.CursorLine(), 2);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.Cell(1, width), 'y');
}

TEST_P(ScreenAtWidth, ScrollingMovesLinesOneTo24AndNeverLine25) {
  const int width = GetParam();
  Screen screen(width);
  screen.MoveCursor(25, 1);
  screen.Put('S');  // only a clear may touch line 25
  screen.MoveCursor(1, 1);
  for (int line = 1; line <= 24; ++line) {
    screen.Put(static_cast<std::uint8_t>('A' + line - 1));
    if (line < 24) screen.NewLine();
  }
  // Filling the last column of line 24 wraps, and wrapping there scrolls.
  PutText(screen, std::string(width - 1, '.'));
  EXPECT_EQ(screen.CursorLine(), 24);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.ScrollCount(), 1u);
  EXPECT_EQ(screen.Cell(1, 1), 'B');
  EXPECT_EQ(screen.Cell(23, 1), 'X');
  EXPECT_EQ(screen.Line(24), std::string(width, ' '));
  EXPECT_EQ(screen.Cell(25, 1), 'S');

  screen.NewLine();
  EXPECT_EQ(screen.ScrollCount(), 2u);
  EXPECT_EQ(screen.Cell(22, 1), 'X');
  EXPECT_EQ(screen.Cell(25, 1), 'S');
}

TEST_P(ScreenAtWidth, MovesRightAndLeftAcrossLineEnds) {
  const int width = GetParam();
  Screen screen(width);
  screen.MoveLeft();  // stays at line 1, column 1
  EXPECT_EQ(screen.CursorLine(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);

  screen.MoveCursor(3, width);
  screen.MoveRight();
  EXPECT_EQ(screen.CursorLine(), 4);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.MoveLeft();
  EXPECT_EQ(screen.CursorLine(), 3);
  EXPECT_EQ(screen.CursorColumn(), width);

  screen.MoveCursor(24, width);
  screen.MoveRight();
  EXPECT_EQ(screen.CursorLine(), 24);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.ScrollCount(), 1u);
  EXPECT_EQ(screen.LastNonBlankLine(), 0);  // moves write nothing
}

TEST_P(ScreenAtWidth, ClearBlanksAll25LinesAndKeepsVisibility) {
  Screen screen(GetParam());
  screen.SetCursorVisible(true);
  screen.MoveCursor(25, 3);
  screen.Put('z');
  screen.MoveCursor(7, 5);
  screen.Put('q');
  screen.Clear();
  for (int line = 1; line <= kScreenLines; ++line) EXPECT_EQ(screen.Line(line), std::string(GetParam(), ' '));
  EXPECT_EQ(screen.CursorLine(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_TRUE(screen.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Widths, ScreenAtWidth, ::testing::Values(80, 40));

TEST(Screen, LastNonBlankLineCountsEveryByteButBlankAndZero) {
  Screen screen(80);
  screen.MoveCursor(3, 1);
  screen.Put(0);
  screen.Put(' ');
  EXPECT_EQ(screen.LastNonBlankLine(), 0);
  screen.MoveCursor(5, 80);
  screen.Put(0xFF);
  EXPECT_EQ(screen.LastNonBlankLine(), 5);
  screen.MoveCursor(25, 1);
  screen.Put(1);
  EXPECT_EQ(screen.LastNonBlankLine(), 25);
}

class CountingObserver : public ScreenObserver {
 public:
  void BeforeScroll(const Screen& screen) override { scrolled_top.emplace_back(screen.Line(1)); }
  void BeforeClear(const Screen& screen) override { cleared_cursor_line.push_back(screen.CursorLine()); }

  std::vector<std::string> scrolled_top;
  std::vector<int> cleared_cursor_line;
};

TEST(Screen, TellsItsObserverBeforeContentIsLost) {
  Screen screen(40);
  CountingObserver observer;
  screen.SetObserver(&observer);
  screen.Put('T');
  for (int i = 1; i < 24; ++i) screen.NewLine();
  EXPECT_TRUE(observer.scrolled_top.empty());
  screen.NewLine();
  ASSERT_EQ(observer.scrolled_top.size(), 1u);
  EXPECT_EQ(observer.scrolled_top[0], "T" + std::string(39, ' '));  // seen before it left
  screen.Clear();
  EXPECT_EQ(observer.cleared_cursor_line, std::vector<int>{24});
}

}  // namespace
}  // namespace wks
