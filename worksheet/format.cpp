#include "worksheet/format.h"

namespace wks {

std::string_view FormatName(Format format) {
  switch (format) {
    case Format::Wks: return "WKS";
    case Format::Wrk: return "WRK";
    case Format::Wk1: return "WK1";
    case Format::Wq1: return "WQ1";
    case Format::Wq2: return "WQ2";
    case Format::Wk3: return "WK3";
    case Format::Wk4: return "WK4";
    case Format::Lotus123: return "123";
  }
  return "?";
}

bool HasSheets(Format format) {
  switch (format) {
    case Format::Wks:
    case Format::Wrk:
    case Format::Wk1:
    case Format::Wq1: return false;
    case Format::Wq2:
    case Format::Wk3:
    case Format::Wk4:
    case Format::Lotus123: return true;
  }
  return false;
}

}  // namespace wks
