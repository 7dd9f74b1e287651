#include "batch/result_text.h"

#include "batch/csv_writer.h"
#include "batch/json_writer.h"
#include "batch/path_text.h"
#include "batch/text_writer.h"

namespace wks {

JobResult RenderResult(const FileResult& result, OutputFormat format, bool many_files) {
  JobResult rendered;
  if (result.outcome == FileResult::Outcome::Skipped) return rendered;
  switch (format) {
    case OutputFormat::Text:
      WriteTextLines(result, many_files, rendered.output);
      break;
    case OutputFormat::Csv:
      WriteCsvRows(result, rendered.output);
      break;
    case OutputFormat::Json:
      WriteJsonLine(result, rendered.output);
      break;
  }
  if (result.outcome != FileResult::Outcome::Read) {
    rendered.failed = true;
    rendered.message = "wksnames: " + EscapedPath(result.path) + ": " + result.error + "\n";
  }
  return rendered;
}

}  // namespace wks
