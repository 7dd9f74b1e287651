// Prints every formula of the worksheets named on the command line, a line
// each: file, cell, and the decoded text or the refusal. For
// scripts/formula-crosscheck, which holds them to Gnumeric's reading.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/worksheet/formula_records.h"
#include "worksheet/cell_text.h"
#include "worksheet/formula_text.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto formulas = wks::formula_records::ReadFormulas(bytes);
    for (const auto& record : formulas.records) {
      const auto text = wks::DecodeFormula(record.bytes, wks::FormulaSite{formulas.format, record.cell});
      const std::string cell = wks::CellText(record.cell, wks::HasSheets(formulas.format.format));
      if (const auto* refusal = std::get_if<wks::FormulaRefusal>(&text)) {
        std::printf("%s\t%s\trefused: fault %d, code 0x%02X at %zu\n", argv[i], cell.c_str(),
                    static_cast<int>(refusal->fault), refusal->code, refusal->offset);
      } else {
        std::printf("%s\t%s\t%s\n", argv[i], cell.c_str(), std::get<std::string>(text).c_str());
      }
    }
  }
  return 0;
}
