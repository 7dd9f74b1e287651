#include "console/screen.h"

#include <gtest/gtest.h>

namespace wks {
namespace {

TEST(Screen, WritingPastTheLastColumnGoesToTheNextLine) {
  Screen screen(40);
  for (int i = 0; i < 40; ++i) screen.Put('x');
  EXPECT_EQ(screen.CursorLine(), 2);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(Screen, NewLineOnLine24ScrollsThePrintAreaAndLeavesLine25) {
  Screen screen(80);
  screen.Put('a');
  for (int i = 1; i < 24; ++i) screen.NewLine();
  screen.Put('z');
  screen.NewLine();
  EXPECT_EQ(screen.CursorLine(), 24);
  EXPECT_EQ(screen.Cell(1, 1), ' ');
  EXPECT_EQ(screen.Cell(23, 1), 'z');
  EXPECT_EQ(screen.ScrollCount(), 1u);
  EXPECT_EQ(screen.Line(25), std::string(80, ' '));
}

}  // namespace
}  // namespace wks
