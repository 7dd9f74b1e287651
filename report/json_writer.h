#pragma once

#include "report/file_report.h"
#include "report/report_output.h"

namespace wks {

/// Writes each report as one JSON Lines object, streamed: the facts, the
/// names one by one, the rest. The keys, in order: "file" ("file_bytes"),
/// "archive" and "member" (for a member of an archive), "size", "format", "version", "product", "puid", "mime",
/// "extension_mismatch", "names" (for a file in a format read here), "sheets",
/// "outcome", "problem" and "error" (when the outcome is not ok),
/// "warnings", then a key per checksum asked for. A fact not known is null.
class JsonWriter final : public ReportSink {
 public:
  explicit JsonWriter(ReportOutput& out) : out_(out) {}

  void Begin(const FileReport& report) override;
  void Name(const NameReport& name) override;
  void End(const FileReport& report) override;

 private:
  ReportOutput& out_;
  bool names_open_ = false;
  bool first_name_ = true;
};

}  // namespace wks
