// The range index against a plain scan of the same ranges.
#include "worksheet/range_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace wks {
namespace {

std::vector<std::uint32_t> Scan(const std::vector<CellRange>& ranges, const Cell& cell) {
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t i = 0; i < ranges.size(); ++i) {
    const Cell& a = ranges[i].first;
    const Cell& b = ranges[i].last;
    const auto between = [](int x, int p, int q) { return x >= std::min(p, q) && x <= std::max(p, q); };
    if (between(cell.sheet, a.sheet, b.sheet) && between(cell.column, a.column, b.column) &&
        between(cell.row, a.row, b.row)) {
      numbers.push_back(i);
    }
  }
  return numbers;
}

TEST(RangeIndexTest, OverlappingRangesAndCornersInEitherOrder) {
  RangeIndex index;
  EXPECT_FALSE(index.Covers({0, 0, 0}));
  EXPECT_EQ(index.Add({{0, 1, 1}, {0, 3, 3}}), 0u);
  EXPECT_EQ(index.Add({{0, 2, 2}, {0, 2, 2}}), 1u);
  EXPECT_EQ(index.Add({{1, 5, 9}, {0, 2, 0}}), 2u);  // corners reversed
  EXPECT_EQ(index.Covering({0, 2, 2}), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(index.Covering({0, 3, 3}), (std::vector<std::uint32_t>{0, 2}));
  EXPECT_EQ(index.Covering({1, 4, 0}), (std::vector<std::uint32_t>{2}));
  EXPECT_FALSE(index.Covers({0, 1, 0}));
  EXPECT_FALSE(index.Covers({2, 2, 2}));
  EXPECT_EQ(index.Bounds().first, (Cell{0, 1, 0}));
  EXPECT_EQ(index.Bounds().last, (Cell{1, 5, 9}));
}

TEST(RangeIndexTest, AgreesWithAScanWhileRangesArriveBetweenLookups) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sheet(0, 2), column(0, 40), row(0, 400), size(0, 12);
  std::vector<CellRange> ranges;
  RangeIndex index;
  for (int round = 0; round < 40; ++round) {
    // Lookups come between additions of a growing number of ranges.
    for (int i = 0; i < 3 * round; ++i) {
      const Cell first{sheet(random), column(random), row(random)};
      const Cell last{first.sheet + size(random) / 8, first.column + size(random), first.row + 3 * size(random)};
      ranges.push_back(i % 2 == 0 ? CellRange{first, last} : CellRange{last, first});
      index.Add(ranges.back());
    }
    for (int i = 0; i < 200; ++i) {
      const Cell cell{sheet(random), column(random), row(random)};
      const std::vector<std::uint32_t> expected = Scan(ranges, cell);
      ASSERT_EQ(index.Covering(cell), expected);
      ASSERT_EQ(index.Covers(cell), !expected.empty());
    }
  }
  EXPECT_EQ(index.size(), ranges.size());
}

TEST(RangeIndexTest, ManySingleCellRanges) {
  RangeIndex index;
  for (std::int32_t i = 0; i < 300'000; ++i) {
    const Cell cell{i % 256, i / 256 % 256, i / 65536};
    index.Add({cell, cell});
  }
  EXPECT_EQ(index.Covering({5, 3, 3}), (std::vector<std::uint32_t>{3 * 65536 + 3 * 256 + 5}));
  EXPECT_FALSE(index.Covers({5, 3, 40}));
}

}  // namespace
}  // namespace wks
