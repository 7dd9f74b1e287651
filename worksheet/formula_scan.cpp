// The quick look at a 1-2-3 DOS formula's references, a table step per
// code, for walks that step over millions of formulas that use no name.
#include "worksheet/formula_scan.h"

#include <array>

#include "worksheet/formula_codes.h"
#include "worksheet/little_endian.h"

namespace wks {
namespace {

/// What the quick look does with a code.
enum class Step : std::uint8_t { GiveUp, End, Cell, Range, Number, List, Plain };

struct CodeStep {
  Step step = Step::GiveUp;
  /// Plain: the bytes of its operand, and the values it takes off the stack.
  std::uint8_t operand = 0;
  std::uint8_t takes = 0;
};

/// The steps of the DOS family's codes, from its code table.
std::array<CodeStep, 256> DosSteps() {
  std::array<CodeStep, 256> steps{};
  for (int code = 0; code < 256; ++code) {
    const FormulaCode& row = CodeOf(FormulaFamily::Lotus, static_cast<std::uint8_t>(code));
    CodeStep& step = steps[code];
    switch (row.kind) {
      case CodeKind::End: step.step = Step::End; break;
      case CodeKind::Cell: step.step = Step::Cell; break;
      case CodeKind::Range: step.step = Step::Range; break;
      case CodeKind::Number: step.step = Step::Number; break;
      case CodeKind::ListFunction: step.step = Step::List; break;
      case CodeKind::ShortNumber: step = {Step::Plain, 2, 0}; break;
      case CodeKind::Parenthesis: step = {Step::Plain, 0, 1}; break;
      case CodeKind::Unary:
      case CodeKind::Binary:
      case CodeKind::Function: step = {Step::Plain, 0, row.arity}; break;
      default: break;
    }
  }
  return steps;
}

/// A DOS reference's cell, made absolute as the full reading makes it.
inline Cell DosCell(const std::uint8_t* at, const Cell& site) {
  constexpr std::uint16_t kRelative = 0x8000;
  const std::uint16_t column = WordAt(at);
  const std::uint16_t row = WordAt(at + 2);
  return {site.sheet, (column & kRelative) ? (site.column + column) & 0xFF : column,
          (row & kRelative) ? (site.row + row) & 0x1FFF : row};
}

}  // namespace

bool RefersToNoneOf(FormulaFamily family, std::span<const std::uint8_t> bytes, const Cell& cell,
                    const RangeSet& ranges) {
  if (family != FormulaFamily::Lotus) return false;
  static const std::array<CodeStep, 256> kSteps = DosSteps();
  const std::uint8_t* const code = bytes.data();
  const std::size_t size = bytes.size();
  // The operand stack's depth, checked as the full reading checks it.
  std::size_t depth = 0;
  for (std::size_t at = 0; at < size;) {
    const CodeStep& step = kSteps[code[at]];
    switch (step.step) {
      case Step::GiveUp: return false;
      case Step::End: return depth == 1;
      case Step::Cell: {
        if (size - at < 5) return false;
        if (ranges.Has(DosCell(code + at + 1, cell))) return false;
        at += 5;
        ++depth;
        break;
      }
      case Step::Range:
        if (size - at < 9 || ranges.Has({DosCell(code + at + 1, cell), DosCell(code + at + 5, cell)})) return false;
        at += 9;
        ++depth;
        break;
      case Step::Number:
        // Not finite: a fault that the full reading reports.
        if (size - at < 9 || (WordAt(code + at + 7) & 0x7FF0) == 0x7FF0) return false;
        at += 9;
        ++depth;
        break;
      case Step::List:
        if (size - at < 2 || depth < code[at + 1]) return false;
        depth = depth - code[at + 1] + 1;
        at += 2;
        break;
      case Step::Plain:
        if (size - at < 1u + step.operand || depth < step.takes) return false;
        depth = depth - step.takes + 1;
        at += 1u + step.operand;
        break;
    }
  }
  return false;
}

}  // namespace wks
