#pragma once

#include "console/console.h"
#include "console/error_service.h"
#include "listing/program_values.h"

namespace wks {

/// The scan of the open worksheet: the first fetch, a fresh name, then a
/// step of the scanner and a fetch for every byte until Done. Bytes that
/// cannot start a name header are skipped in bulk while the scanner is
/// searching; the listing and the final FilePosition, CurrentByte and Done
/// are those of the byte-by-byte loop.
void ScanWorksheet(ProgramValues& values, Console& console, ErrorService& errors);

}  // namespace wks
