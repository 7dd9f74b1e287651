#pragma once

#include <cstdint>
#include <span>

#include "worksheet/format.h"
#include "worksheet/name_record.h"
#include "worksheet/range_set.h"

namespace wks {

/// A quick look at a formula for a walk that looks for where names are
/// used: true when `bytes` are a well-formed formula of the 1-2-3 DOS
/// family (WKS, WRK, WK1) at `cell` none of whose references is one of
/// `ranges` (a single cell as a one-cell range), so that it uses none of
/// them and needs no closer reading. False for anything else: a reference
/// that is one of them, a form that only the full reading judges (a
/// string, a fault), another family. Reads nothing past the bytes.
bool RefersToNoneOf(FormulaFamily family, std::span<const std::uint8_t> bytes, const Cell& cell,
                    const RangeSet& ranges);

}  // namespace wks
