// The format table and the version table: what the reader knows of each
// format, and what the registries call each version of it.
#include <array>

#include "worksheet/format.h"

namespace wks {

namespace {

constexpr std::uint16_t kNameType = 0x000B;  // WKS, WK1, WQ1, WQ2
/// Lotus's published record list gives this type to Symphony alone, but the
/// WK1 files of 1-2-3 release 2 (FARM, CORE, START, POPCAL) keep every name
/// here and none in 0x000B. Its 25th byte, said to tell a cell from a
/// range, is not read: the cells tell it.
constexpr std::uint16_t kSymphonyNameType = 0x0047;
constexpr std::uint16_t kUserRangeType = 0x0009;  // WK3 and later

/// 256 columns of 2048 rows in 1-2-3 release 1A, 8192 rows from release 2
/// on, 256 sheets from release 3 on, 65536 rows from 1-2-3 97 on.
constexpr CellLimits kRelease1Limits{0, 255, 2047};
constexpr CellLimits kRelease2Limits{0, 255, 8191};
constexpr CellLimits kRelease3Limits{255, 255, 8191};
constexpr CellLimits k97Limits{255, 255, 65535};

// clang-format off
constexpr std::array<FormatTraits, 8> kFormats{{
  // format            name   sheets name types                               lengths   fields
  //                   name layout          cell layout         formulas                 their numbers              limits, after EOF
  {Format::Wks,        "WKS", false, {kNameType, kNameType},                 {24, 24}, 24,
                       NameLayout::Dos,     CellLayout::Dos,    FormulaFamily::Lotus,    FormulaNumbers::Dos,       kRelease1Limits, false},
  {Format::Wrk,        "WRK", false, {kSymphonyNameType, kSymphonyNameType}, {25, 25}, 24,
                       NameLayout::Dos,     CellLayout::Dos,    FormulaFamily::Lotus,    FormulaNumbers::Dos,       kRelease2Limits, false},
  {Format::Wk1,        "WK1", false, {kNameType, kSymphonyNameType},         {24, 25}, 24,
                       NameLayout::Dos,     CellLayout::Dos,    FormulaFamily::Lotus,    FormulaNumbers::Dos,       kRelease2Limits, false},
  {Format::Wq1,        "WQ1", false, {kNameType, kNameType},                 {24, 24}, 24,
                       NameLayout::Counted, CellLayout::Dos,    FormulaFamily::Quattro,  FormulaNumbers::Dos,       kRelease2Limits, false},
  {Format::Wq2,        "WQ2", true,  {kNameType, kNameType},                 {30, 30}, 30,
                       NameLayout::Paged,   CellLayout::Paged,  FormulaFamily::Quattro,  FormulaNumbers::Dos,       kRelease3Limits, false},
  {Format::Wk3,        "WK3", true,  {kUserRangeType, kUserRangeType},       {26, 26}, 26,
                       NameLayout::Sheets,  CellLayout::Sheets, FormulaFamily::Lotus3D,  FormulaNumbers::Extended,  kRelease3Limits, true},
  {Format::Wk4,        "WK4", true,  {kUserRangeType, kUserRangeType},       {26, 26}, 26,
                       NameLayout::Sheets,  CellLayout::Sheets, FormulaFamily::Lotus3D,  FormulaNumbers::Extended,  kRelease3Limits, true},
  {Format::Lotus123,   "123", true,  {kUserRangeType, kUserRangeType},       {26, 26}, 26,
                       NameLayout::Sheets,  CellLayout::Sheets, FormulaFamily::Lotus3D,  FormulaNumbers::Packed,    k97Limits, true},
}};
// clang-format on

static_assert(
    [] {
      for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (static_cast<std::size_t>(kFormats[i].format) != i) return false;
      }
      return true;
    }(),
    "the format table is in the order of Format");

constexpr std::string_view kLotusMime = "application/vnd.lotus-1-2-3";

/// PRONOM's identifiers and signatures (as Siegfried's copy of the registry
/// holds them): each PUID's signature is its BOF record, and Microsoft
/// Works' adds the 0x5405 record after it. Works, Quattro Pro and Symphony
/// write the Lotus versions too; the version word alone cannot tell them.
// clang-format off
constexpr std::array<VersionTraits, 12> kVersions{{
  {2, 0x0404, 0x5405, true,  Format::Wks,      "Microsoft Works",                 "fmt/166",   "",         "wks"},
  {2, 0x0404, 0,      true,  Format::Wks,      "Lotus 1-2-3 Release 1A",          "x-fmt/117", kLotusMime, "wks"},
  {2, 0x0405, 0,      true,  Format::Wrk,      "Lotus Symphony 1.0",              "",          "",         "wrk"},
  {2, 0x0406, 0,      true,  Format::Wk1,      "Lotus 1-2-3 Release 2",           "x-fmt/114", kLotusMime, "wk1 wk2 wr1"},
  {2, 0x5120, 0,      true,  Format::Wq1,      "Quattro Pro for DOS 1-4",         "x-fmt/121", "",         "wq1 wkq"},
  {2, 0x5121, 0,      true,  Format::Wq2,      "Quattro Pro for DOS 5",           "x-fmt/122", "",         "wq2 wkq"},
  {26, 0x1000, 0,     true,  Format::Wk3,      "Lotus 1-2-3 Release 3",           "x-fmt/115", kLotusMime, "wk3"},
  {26, 0x1002, 0,     true,  Format::Wk4,      "Lotus 1-2-3 Release 4-5",         "x-fmt/116", kLotusMime, "wk4 wt4"},
  {26, 0x1003, 0,     true,  Format::Lotus123, "Lotus 1-2-3 97",                  "fmt/1452",  kLotusMime, "123"},
  {26, 0x1005, 0,     true,  Format::Lotus123, "Lotus 1-2-3 Millennium Edition",  "fmt/1453",  kLotusMime, "123"},
  {2, 0x1001, 0,      false, Format::Wks,      "Quattro Pro for Windows 1 and 5", "fmt/834",   "",         "wb1"},
  {2, 0x1002, 0,      false, Format::Wks,      "Quattro Pro for Windows 6",       "fmt/835",   "",         "wb2"},
}};
// clang-format on

}  // namespace

const FormatTraits &Traits(Format format) { return kFormats[static_cast<std::size_t>(format)]; }

const VersionTraits *FindVersion(std::uint16_t bof_length, std::uint16_t version, std::uint16_t next_type) {
  for (const VersionTraits &row : kVersions) {
    if (row.bof_length == bof_length && row.version == version && (row.next_type == 0 || row.next_type == next_type)) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace wks
