#include "report/csv_writer.h"

#include <cstdio>
#include <string_view>

#include "report/digest_reader.h"
#include "report/path_text.h"

namespace wks {
namespace {

/// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line end.
void AppendField(std::string_view field, std::string& out) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char byte : field) {
    if (byte == '"') out += '"';
    out += byte;
  }
  out += '"';
}

/// A field of text, which a spreadsheet program could take for a formula.
void AppendText(std::string_view field, CsvStyle style, std::string& out) {
  if (style.safe && !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos) {
    AppendField("'" + std::string(field), out);
  } else {
    AppendField(field, out);
  }
}

}  // namespace

std::string CsvWriter::Header() { return "file,format,name,first,last\r\n"; }

void CsvWriter::Begin(const FileReport& report) {
  lead_.clear();
  AppendText(EscapedPath(report.path), style_, lead_);
  lead_ += ',';
  if (const FormatTraits* format = report.Format()) lead_ += format->name;
  lead_ += ',';
}

void CsvWriter::Name(const NameReport& name) {
  std::string& out = out_.Text();
  out += lead_;
  AppendText(name.name, style_, out);
  out += ',';
  out += name.first.value_or("");
  out += ',';
  out += name.last.value_or("");
  out += "\r\n";
  out_.PieceDone();
}

std::string FilesWriter::Header(const std::vector<HashKind>& hashes) {
  std::string header =
      "file,size,format,version,product,puid,mime,sheets,names,outcome,problem,warnings,extension_mismatch";
  for (const HashKind kind : hashes) {
    header += ',';
    header += HashName(kind);
  }
  return header + "\r\n";
}

void FilesWriter::End(const FileReport& report) {
  std::string& out = out_.Text();
  const FormatTraits* format = report.Format();
  const VersionTraits* identity = report.identity;
  AppendText(EscapedPath(report.path), style_, out);
  out += ',';
  if (report.size) out += std::to_string(*report.size);
  out += ',';
  if (format != nullptr) out += format->name;
  out += ',';
  if (report.version) {
    char version[8];
    std::snprintf(version, sizeof version, "%04X", unsigned{*report.version});
    out += version;
  }
  out += ',';
  if (identity != nullptr) AppendField(identity->product, out);
  out += ',';
  if (identity != nullptr) out += identity->puid;
  out += ',';
  if (identity != nullptr) out += identity->mime;
  out += ',';
  if (format != nullptr && report.sheets) out += std::to_string(*report.sheets);
  out += ',';
  if (format != nullptr) out += std::to_string(names_);
  out += ',';
  out += OutcomeWord(report.outcome);
  out += ',';
  if (report.problem) out += ProblemWord(report.problem->kind);
  out += ',';
  out += std::to_string(report.warning_count);
  out += ',';
  if (report.extension_mismatch) out += *report.extension_mismatch ? "true" : "false";
  for (const HashKind kind : hashes_) {
    out += ',';
    for (const auto& [taken, sum] : report.hashes) {
      if (taken == kind) out += sum;
    }
  }
  out += "\r\n";
  out_.PieceDone();
}

}  // namespace wks
