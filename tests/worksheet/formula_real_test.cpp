// The formula decoder over every formula of the real worksheets
// (../shared/worksheets): each decodes, its references list, and a few
// texts that were worked out by hand from the bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/worksheet/formula_records.h"
#include "worksheet/formula_references.h"
#include "worksheet/formula_text.h"

namespace wks {
namespace {

const std::filesystem::path kWorksheets = WKSNAMES_SHARED_DIR "/worksheets";

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::filesystem::path> Worksheets() {
  std::vector<std::filesystem::path> paths;
  for (const char* folder : {"real", "newer"}) {
    if (!std::filesystem::is_directory(kWorksheets / folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(kWorksheets / folder)) {
      if (entry.path().extension() != ".md") paths.push_back(entry.path());
    }
  }
  return paths;
}

TEST(FormulaRealTest, EveryFormulaOfTheRealWorksheetsDecodes) {
  const auto paths = Worksheets();
  if (paths.empty()) GTEST_SKIP() << "no real worksheets in " << kWorksheets;
  std::map<Format, int> decoded;
  std::vector<FormulaReference> references;
  for (const auto& path : paths) {
    const auto bytes = ReadFile(path);
    const auto formulas = formula_records::ReadFormulas(bytes);
    for (const auto& record : formulas.records) {
      const FormulaSite site{formulas.format, record.cell};
      const auto text = DecodeFormula(record.bytes, site);
      const auto* refusal = std::get_if<FormulaRefusal>(&text);
      EXPECT_EQ(refusal, nullptr) << path.filename() << " record at " << record.offset << ": fault "
                                  << static_cast<int>(refusal ? refusal->fault : FormulaFault{}) << " code "
                                  << int(refusal ? refusal->code : 0) << " at " << (refusal ? refusal->offset : 0);
      EXPECT_EQ(ListReferences(record.bytes, site, references), std::nullopt) << path.filename();
      ++decoded[formulas.format.format];
    }
  }
  // Of the later formats only WQ2 has formulas among these files.
  EXPECT_EQ(decoded[Format::Wks], 65);
  EXPECT_EQ(decoded[Format::Wk1], 2779);
  EXPECT_EQ(decoded[Format::Wq2], 4);
}

/// The formulas worked out by hand. The DOS reference words hold offsets
/// that wrap round 256 columns and 8192 rows, so E3's 0xBFFD column word
/// is (4 + 0xFD) mod 256 = 1, column B, and B28's 0x9FFE row word is
/// (27 + 0x1FFE) mod 8192 = 25, row 26. Integers follow 05 in two bytes;
/// the functions' codes are Lotus's (0x3C @DAY, 0x3B @IF, 0x55 @VLOOKUP).
TEST(FormulaRealTest, FormulasWorkedOutByHand) {
  const struct {
    const char* file;
    Cell cell;
    const char* text;
  } cases[] = {
      // 01 FD BF 00 80 01 FE BF 00 80 09 01 FF BF 00 80 09 03
      {"real/LESNA_2.WKS", {0, 4, 2}, "+B3+C3+D3"},
      // 01 00 80 FE 9F 05 20 00 09 01 00 80 FE 9F 05 20 00 09 3C 0A 03
      {"real/POPCAL.WK1", {0, 1, 27}, "+B26+32-@DAY(B26+32)"},
      // Quattro Pro writes a column offset of -2 as 0x80FE: 01 FE 80 00 80
      // 01 FF 80 00 80 0B 03.
      {"real/testLotus123.wks", {0, 2, 1}, "+A2*B2"},
      // Quattro Pro stores the unary plus that was typed: 01 F8 80 00 80 05
      // 00 00 13 01 F8 80 00 80 17 01 FC 80 00 80 0A 05 0F 27 08 3B 03.
      {"real/PEYNEVAL.WK1", {0, 30, 99}, "@IF(W100>0,+W100-AA100,-9999)"},
      // The parenthesis code 04 around the whole sum, and 8-byte constants.
      {"real/CORE.WK1", {0, 3, 9}, "(B10*0.1*$AC$61+C10*0.1*$AD$61)"},
      // Codes 01 02 05 01 00 55 03, then the list: a cell $A$15 (column 0,
      // row 14, page relative 0), a range $A$2..$E$11.
      {"newer/TESTLU.WQ2", {0, 1, 14}, "@VLOOKUP($A$15,$A$2..$E$11,1)"},
  };
  for (const auto& c : cases) {
    const auto path = kWorksheets / c.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    const auto bytes = ReadFile(path);
    const auto formulas = formula_records::ReadFormulas(bytes);
    bool found = false;
    for (const auto& record : formulas.records) {
      if (record.cell != c.cell) continue;
      found = true;
      const auto text = DecodeFormula(record.bytes, FormulaSite{formulas.format, record.cell});
      ASSERT_TRUE(std::holds_alternative<std::string>(text)) << c.file;
      EXPECT_EQ(std::get<std::string>(text), c.text) << c.file;
    }
    EXPECT_TRUE(found) << c.file;
  }
}

}  // namespace
}  // namespace wks
