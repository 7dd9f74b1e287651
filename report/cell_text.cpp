// The words and texts of cell values that the writers share.
#include "report/cell_text.h"

#include "worksheet/cell_text.h"

namespace wks {

std::string_view ErrorWord(CellError error) { return error == CellError::Err ? "ERR" : "NA"; }

std::string ControlPanelValue(const CellValue& value) {
  if (const double* number = std::get_if<double>(&value)) return ControlPanelNumber(*number);
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  return std::string(ErrorWord(std::get<CellError>(value)));
}

std::string_view ValueKind(const CellValue& value) {
  if (std::holds_alternative<double>(value)) return "number";
  if (std::holds_alternative<std::string>(value)) return "text";
  return "error";
}

}  // namespace wks
