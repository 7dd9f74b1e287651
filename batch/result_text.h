#pragma once

#include "batch/batch_options.h"
#include "batch/file_result.h"
#include "batch/jobs.h"

namespace wks {

/// The output of one file in the run's format, and its message for standard
/// error when it could not be read, or not to its end: made by the job that
/// read it, so that the thread that writes only copies bytes. A file passed
/// over in a walk gives nothing at all.
JobResult RenderResult(const FileResult& result, OutputFormat format, bool many_files);

}  // namespace wks
