// The references lister: every reference of a formula as absolute cells,
// and the same refusals as the decoder's.
#include "worksheet/formula_references.h"

#include <gtest/gtest.h>

#include "tests/worksheet/formula_bytes.h"
#include "worksheet/formula_text.h"

namespace wks {
namespace {

using formula_bytes::Builder;
using formula_bytes::Bytes;

std::string NameOf(const FormulaReference& reference) {
  return std::string(reinterpret_cast<const char*>(reference.name.data()), reference.name.size());
}

TEST(FormulaReferencesTest, ListsEveryReferenceMadeAbsolute) {
  // @SUM(A1..A12)+$B$2*C4 in C5, and a name in a WK4 formula.
  const Bytes dos = Builder{}({0x02})
                        .DosCell(-2, true, -4, true)
                        .DosCell(-2, true, 7, true)({0x50, 0x01, 0x01})
                        .DosCell(1, false, 1, false)({0x01})
                        .DosCell(0, true, -1, true)({0x0B, 0x09, 0x03})
                        .bytes;
  std::vector<FormulaReference> references{FormulaReference{}};
  ASSERT_EQ(ListReferences(dos, FormulaSite{FileFormat{Format::Wk1}, Cell{0, 2, 4}}, references), std::nullopt);
  ASSERT_EQ(references.size(), 3u);
  EXPECT_EQ(references[0].range, (CellRange{{0, 0, 0}, {0, 0, 11}}));
  EXPECT_FALSE(references[0].single_cell);
  EXPECT_EQ(references[1].range, (CellRange{{0, 1, 1}, {0, 1, 1}}));
  EXPECT_TRUE(references[1].single_cell);
  EXPECT_EQ(references[2].range, (CellRange{{0, 2, 3}, {0, 2, 3}}));

  const Bytes wk4 = Builder{}({0x07})
                        .Text("SALES")({0x02, 0x00})
                        .SheetsCell(2, 0, 0)
                        .SheetsCell(3, 1, 1)({0x50, 0x01, 0x0F, 0x03})
                        .bytes;
  ASSERT_EQ(ListReferences(wk4, FormulaSite{FileFormat{Format::Wk4}, Cell{0, 0, 0}}, references), std::nullopt);
  ASSERT_EQ(references.size(), 2u);
  EXPECT_EQ(NameOf(references[0]), "SALES");
  EXPECT_EQ(references[1].range, (CellRange{{2, 0, 0}, {3, 1, 1}}));
  EXPECT_TRUE(references[1].name.empty());

  // Quattro Pro's from its list.
  const Bytes wq1 = Builder{}.Word(6).Word(10)({0x01, 0x03}).Word(0x80FF).Word(0x9FFF).bytes;
  ASSERT_EQ(ListReferences(wq1, FormulaSite{FileFormat{Format::Wq1}, Cell{0, 2, 4}}, references), std::nullopt);
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(references[0].range, (CellRange{{0, 1, 3}, {0, 1, 3}}));
}

TEST(FormulaReferencesTest, RefusesWhatTheDecoderRefuses) {
  const FormulaSite site{FileFormat{Format::Wk1}, Cell{0, 2, 4}};
  const Bytes cases[] = {
      Builder{}({0x01}).DosCell(0, false, 0, false)({0x07, 0x03}).bytes,
      Builder{}({0x01}).DosCell(0, false, 0, false)({0x09, 0x03}).bytes,
      Builder{}({0x02}).DosCell(0, false, 0, false).bytes,
      Builder{}({0x01}).DosCell(0, false, 0, false).bytes,
  };
  std::vector<FormulaReference> references;
  for (const Bytes& bytes : cases) {
    const auto refusal = ListReferences(bytes, site, references);
    ASSERT_NE(refusal, std::nullopt);
    EXPECT_EQ(*refusal, std::get<FormulaRefusal>(DecodeFormula(bytes, site)));
  }
}

}  // namespace
}  // namespace wks
