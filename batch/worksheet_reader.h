#pragma once

#include <cstdint>

#include "batch/batch_options.h"
#include "batch/file_result.h"
#include "batch/input.h"
#include "batch/progress.h"
#include "worksheet/byte_source.h"

namespace wks {

/// Reads inputs into results through the worksheet library, with buffers of
/// its own: one reader per job.
class WorksheetReader {
 public:
  WorksheetReader(ScanMode scan, Progress& progress);
  WorksheetReader(const WorksheetReader&) = delete;
  WorksheetReader& operator=(const WorksheetReader&) = delete;

  FileResult Read(const Input& input);

 private:
  /// Adds the bytes read since the last count to the progress.
  void CountBytes();
  /// Reads the names of the data started in `source_` into `result`.
  void ReadRecords(const Input& input, FileResult& result);
  void ScanBytes(const Input& input, FileResult& result);

  ScanMode scan_;
  Progress& progress_;
  ByteSource source_;
  std::uint64_t counted_ = 0;
};

}  // namespace wks
