#pragma once

#include "report/file_report.h"
#include "report/report_options.h"
#include "wksnames/wksnames.hpp"

namespace wksnames {

/// A report sink that keeps the whole report, its names in it.
class CollectedReport final : public wks::ReportSink {
 public:
  void Begin(const wks::FileReport& report) override { report_ = report; }
  void Name(const wks::NameReport& name) override { report_.names.push_back(name); }
  void End(const wks::FileReport& report) override;

  const wks::FileReport& Whole() const { return report_; }

 private:
  wks::FileReport report_;
};

/// The public values of a report: every member as the JSON writer gives its key.
Report ReportValues(const wks::FileReport& report);

/// The report library's options for the public ones.
wks::ReportOptions InternalOptions(const Options& options);

}  // namespace wksnames
