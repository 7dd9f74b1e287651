// The public report from the report library's: the same facts under the
// JSON object's keys, so that a program sees what `-f json` writes.
#include "lib/report_values.h"

#include <cstdio>

namespace wksnames {
namespace {

// An empty text in the report library's tables means that nothing is known, which the public
// report shows as an absent value and not as "".
std::optional<std::string> Known(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

Notice NoticeOf(std::string_view kind, const std::optional<std::uint64_t>& offset, const std::string& message) {
  return Notice{std::string(kind), offset, message};
}

// Whatever is not Sha256 comes out as Md5, so a kind added to wks::HashKind needs its own case
// here and in InternalOptions.
Checksum PublicChecksum(wks::HashKind kind) { return kind == wks::HashKind::Sha256 ? Checksum::Sha256 : Checksum::Md5; }

CellError PublicError(wks::CellError error) {
  return error == wks::CellError::Err ? CellError::Err : CellError::NotAvailable;
}

Cell CellValues(const wks::CellReport& cell) {
  // The 0.0 only fills the value's place in the aggregate; one of the three branches below
  // replaces it.
  Cell out{cell.cell, 0.0, cell.format, cell.date, cell.time, cell.formula};
  if (const double* number = std::get_if<double>(&cell.value)) {
    out.value = *number;
  } else if (const std::string* text = std::get_if<std::string>(&cell.value)) {
    out.value = *text;
  } else {
    // The last alternative is taken without a test: std::get throws std::bad_variant_access if the
    // value is not a CellError either.
    out.value = PublicError(std::get<wks::CellError>(cell.value));
  }
  return out;
}

Name NameValues(const wks::NameReport& name) {
  Name out{name.name, name.first, name.last, std::nullopt, name.cells_truncated, name.used_by};
  if (name.cells) {
    // The list is created before the loop, so a name whose cells were read but turned out to be
    // none gives an empty list, while a name without cells keeps nullopt.
    out.cells.emplace();
    out.cells->reserve(name.cells->size());
    for (const wks::CellReport& cell : *name.cells) out.cells->push_back(CellValues(cell));
  }
  return out;
}

}  // namespace

void CollectedReport::End(const wks::FileReport& report) {
  // Assigning the final report replaces every member, including the names gathered one by one
  // through Name. They are set aside first and put back afterwards; names carried by the argument
  // itself are dropped.
  std::vector<wks::NameReport> names = std::move(report_.names);
  report_ = report;
  report_.names = std::move(names);
}

Report ReportValues(const wks::FileReport& report) {
  Report out;
  out.file = report.path;
  out.size = report.size;
  const wks::FormatTraits* format = report.Format();
  // Without a recognised format the names and sheets stay empty, while the size, outcome, warnings
  // and checksums are still filled in.
  if (format != nullptr) {
    out.format = std::string(format->name);
    out.names.reserve(report.names.size());
    for (const wks::NameReport& name : report.names) out.names.push_back(NameValues(name));
    out.sheets = report.sheets;
  }
  if (report.version) {
    char version[8];
    // Four upper-case hex digits with leading zeros: 1030 is 0x406 and gives "0406". The braces in
    // unsigned{} refuse a narrowing conversion, and snprintf keeps the text within the buffer.
    std::snprintf(version, sizeof version, "%04X", unsigned{*report.version});
    out.version = version;
  }
  if (const wks::VersionTraits* identity = report.identity) {
    out.product = std::string(identity->product);
    out.puid = Known(identity->puid);
    out.mime = Known(identity->mime);
  }
  out.extension_mismatch = report.extension_mismatch;
  // The cast relies on both enums having the same values; the static_assert near the end of the
  // file compares two of them, so change both enums together.
  out.outcome = static_cast<Outcome>(report.outcome);
  if (report.problem) {
    out.problem = NoticeOf(wks::ProblemWord(report.problem->kind), report.problem->offset, report.problem->message);
  }
  out.warnings.reserve(report.warnings.size());
  for (const wks::Warning& warning : report.warnings) {
    out.warnings.push_back(NoticeOf(wks::WarningWord(warning.kind), warning.offset, warning.message));
  }
  // warning_count covers the unlisted warnings too: 120 counted with 100 in the list gives 20. It
  // must not be smaller than the list's length.
  out.warnings_not_listed = report.warning_count - report.warnings.size();
  for (const auto& [kind, sum] : report.hashes) out.checksums.emplace_back(PublicChecksum(kind), sum);
  return out;
}

wks::ReportOptions InternalOptions(const Options& options) {
  wks::ReportOptions internal;
  internal.scan = options.scan == Scan::Bytes ? wks::ScanMode::Bytes : wks::ScanMode::Records;
  internal.cells = options.cells;
  // Formulas are read only as part of cells, so asking for formulas with cells off gives false.
  internal.formulas = options.cells && options.formulas;
  internal.max_cells = options.max_cells;
  internal.uses = options.uses;
  // The order of the request is kept, and so is a checksum that is asked for twice.
  for (const Checksum checksum : options.checksums) {
    internal.hashes.push_back(checksum == Checksum::Sha256 ? wks::HashKind::Sha256 : wks::HashKind::Md5);
  }
  return internal;
}

// The public outcomes are the report library's, in the same order.
static_assert(static_cast<int>(Outcome::Unreadable) == static_cast<int>(wks::Outcome::Unreadable) &&
              static_cast<int>(Outcome::Damaged) == static_cast<int>(wks::Outcome::Damaged));

inline namespace v1 {
std::string_view OutcomeWord(Outcome outcome) { return wks::OutcomeWord(static_cast<wks::Outcome>(outcome)); }
}  // namespace v1

}  // namespace wksnames
