// The quick look at formulas for the uses: it steps over a formula only
// when the full reading would read it and find none of the ranges in it.
#include "worksheet/formula_scan.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/worksheet/formula_bytes.h"
#include "worksheet/formula_references.h"

namespace wks {
namespace {

using formula_bytes::Builder;
using formula_bytes::Bytes;

/// SALES is A1..A12, RATE is B1.
RangeSet Names() {
  RangeSet names;
  names.Add({{0, 0, 0}, {0, 0, 11}});
  names.Add({{0, 1, 0}, {0, 1, 0}});
  return names;
}

/// What the full reading says: read, and none of its references is a name's range.
bool FullReadingFindsNone(const Bytes& bytes, const Cell& cell, const RangeSet& names) {
  std::vector<FormulaReference> references;
  if (ListReferences(bytes, FormulaSite{FileFormat{Format::Wk1}, cell}, references)) return false;
  for (const FormulaReference& reference : references) {
    if (names.Has(reference.range)) return false;
  }
  return true;
}

TEST(FormulaScanTest, StepsOverOnlyTheFormulasThatUseNoName) {
  const RangeSet names = Names();
  const Cell c5{0, 2, 4};
  struct Case {
    const char* formula;
    Bytes bytes;
    bool uses_none;
  };
  const Case cases[] = {
      {"@SUM(A1..A12) in absolute words",
       Builder{}({0x02}).DosCell(0, false, 0, false).DosCell(0, false, 11, false)({0x50, 0x01, 0x03}).bytes, false},
      {"@SUM(A1..A12) relative to C5",
       Builder{}({0x02}).DosCell(-2, true, -4, true).DosCell(-2, true, 7, true)({0x50, 0x01, 0x03}).bytes, false},
      {"A12..A1, its corners the other way",
       Builder{}({0x02}).DosCell(0, false, 11, false).DosCell(0, false, 0, false)({0x50, 0x01, 0x03}).bytes, false},
      {"+B1*2: the one-cell name", Builder{}({0x01}).DosCell(1, false, 0, false)({0x05}).Word(2)({0x0B, 0x03}).bytes,
       false},
      {"@SUM(A1..A11): not SALES",
       Builder{}({0x02}).DosCell(0, false, 0, false).DosCell(0, false, 10, false)({0x50, 0x01, 0x03}).bytes, true},
      {"+A1: a cell inside SALES is no use of it", Builder{}({0x01}).DosCell(0, false, 0, false)({0x03}).bytes, true},
      {"@IF(C3>0,1.5,0)",
       Builder{}({0x01})
           .DosCell(2, false, 2, false)({0x05})
           .Word(0)({0x13, 0x00})
           .Double(1.5)({0x05})
           .Word(0)({0x3B, 0x03})
           .bytes,
       true},
      {"(D4+1): parentheses", Builder{}({0x01}).DosCell(3, false, 3, false)({0x05}).Word(1)({0x09, 0x04, 0x03}).bytes,
       true},
      {"a string: left to the full reading", Builder{}({0x06}).Text("x")({0x03}).bytes, false},
      {"an unknown code", Builder{}({0x01}).DosCell(3, false, 3, false)({0xFE, 0x03}).bytes, false},
      {"too few operands", Builder{}({0x01}).DosCell(3, false, 3, false)({0x09, 0x03}).bytes, false},
      {"two values left at the end", Builder{}({0x05}).Word(1)({0x05}).Word(2)({0x03}).bytes, false},
      {"no end", Builder{}({0x05}).Word(1).bytes, false},
      {"a reference cut short", Builder{}({0x02}).DosCell(0, false, 0, false).bytes, false},
      {"an infinite number", Builder{}({0x00}).Double(1e308 * 10)({0x03}).bytes, false},
      {"a list function's count cut off", Builder{}({0x05}).Word(1)({0x50}).bytes, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefersToNoneOf(FormulaFamily::Lotus, c.bytes, c5, names), c.uses_none) << c.formula;
    if (c.uses_none) {
      EXPECT_TRUE(FullReadingFindsNone(c.bytes, c5, names)) << c.formula;
    }
  }
  // Another family's formulas are always left to the full reading.
  EXPECT_FALSE(RefersToNoneOf(FormulaFamily::Quattro, cases[4].bytes, c5, names));
}

TEST(FormulaScanTest, NeverStepsOverWhatTheFullReadingWouldReadOtherwise) {
  // Random bytes, mostly codes and operands of the family: whatever the
  // quick look steps over, the full reading reads, and finds no name in.
  // With a one-cell name and without one, as a one-cell reference is looked up only with one.
  const RangeSet with_rate = Names();
  RangeSet sales_only;
  sales_only.Add({{0, 0, 0}, {0, 0, 11}});
  std::mt19937 random(20261225);
  const std::uint8_t common[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09, 0x0B, 0x50, 0x3B, 0x21};
  int stepped = 0;
  for (int round = 0; round < 200000; ++round) {
    const RangeSet& names = round % 2 == 0 ? with_rate : sales_only;
    Bytes bytes(random() % 24);
    for (std::uint8_t& byte : bytes) {
      byte = random() % 3 == 0 ? static_cast<std::uint8_t>(random()) : common[random() % sizeof common];
    }
    const Cell cell{0, static_cast<std::int32_t>(random() % 4), static_cast<std::int32_t>(random() % 16)};
    if (!RefersToNoneOf(FormulaFamily::Lotus, bytes, cell, names)) continue;
    ++stepped;
    ASSERT_TRUE(FullReadingFindsNone(bytes, cell, names)) << round;
  }
  EXPECT_GT(stepped, 100);
}

TEST(FormulaScanTest, TheWalksScanAnswersAsTheQuickLookWhetherItRemembersTheLayoutOrNot) {
  // Formulas from a pool of more than the scan remembers, so that slots are
  // shared and taken over, asked again and again at cells all over: copies
  // with relative references mean other cells at each place.
  const RangeSet names = Names();
  std::mt19937 random(20261226);
  std::vector<Bytes> pool;
  for (int i = 0; i < 400; ++i) {
    Builder formula;
    const int references = 1 + static_cast<int>(random() % 3);
    for (int r = 0; r < references; ++r) {
      const bool relative = random() % 2 == 0;
      const int column = static_cast<int>(random() % 3) - (relative ? 1 : 0);
      const int row = static_cast<int>(random() % 13) - (relative ? 6 : 0);
      if (random() % 2 == 0) {
        formula({0x01}).DosCell(column, relative, row, relative);
      } else {
        formula({0x02}).DosCell(column, relative, row, relative).DosCell(column, relative, row + 11, relative);
      }
      if (r > 0) formula({0x09});
    }
    pool.push_back(formula({0x03}).bytes);
  }
  // A formula longer than the scan remembers, and one with more references than a layout holds.
  Builder long_sum;
  long_sum({0x02}).DosCell(0, false, 0, false).DosCell(0, false, 11, false);
  for (int i = 0; i < 17; ++i) long_sum({0x05}).Word(1)({0x09});
  pool.push_back(long_sum({0x03}).bytes);
  Builder many;
  many({0x01}).DosCell(5, false, 5, false);
  for (int i = 0; i < 16; ++i) many({0x01}).DosCell(5, false, 5, false)({0x09});
  pool.push_back(many({0x03}).bytes);
  // A prefix of a formula of the pool: the same first words, another length.
  pool.push_back(Bytes(pool[0].begin(), pool[0].end() - 1));

  FormulaScan scan;
  int used = 0;
  for (int round = 0; round < 20000; ++round) {
    const Bytes& bytes = pool[random() % pool.size()];
    const Cell cell{0, static_cast<std::int32_t>(random() % 4), static_cast<std::int32_t>(random() % 16)};
    const bool none = RefersToNoneOf(FormulaFamily::Lotus, bytes, cell, names);
    ASSERT_EQ(scan.RefersToNoneOf(bytes, cell, names), none) << round;
    if (!none) ++used;
  }
  EXPECT_GT(used, 300);
  EXPECT_FALSE(scan.RefersToNoneOf(pool[pool.size() - 3], {0, 0, 0}, names)) << "the long @SUM(A1..A12)+1+...";
}

TEST(RangeSetTest, KnowsEachRangeWhicheverCornersItIsWrittenWith) {
  RangeSet set;
  EXPECT_FALSE(set.Has({{0, 0, 0}, {0, 0, 0}}));
  for (int i = 0; i < 1000; ++i) set.Add({{i % 3, i % 200, i}, {i % 3, i % 200 + 1, i + 5}});
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(set.Has({{i % 3, i % 200 + 1, i + 5}, {i % 3, i % 200, i}})) << i;
    EXPECT_FALSE(set.Has({{i % 3, i % 200, i}, {i % 3, i % 200 + 1, i + 6}})) << i;
  }
  EXPECT_EQ(set.Bounds().first, (Cell{0, 0, 0}));
  EXPECT_EQ(set.Bounds().last, (Cell{2, 200, 1004}));
}

}  // namespace
}  // namespace wks
