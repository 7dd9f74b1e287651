#pragma once

#include <memory>

#include "archive/archive_walk.h"
#include "batch/batch_options.h"
#include "batch/descriptor_gate.h"
#include "batch/input.h"
#include "batch/ordered_output.h"
#include "batch/progress.h"
#include "batch/run_tally.h"
#include "report/csv_writer.h"
#include "report/report_reader.h"
#include "worksheet/input_file.h"

namespace wks {

/// How the run's CSV is written.
CsvStyle CsvStyleOf(const BatchOptions& options);

/// What every job of the run shares.
struct JobContext {
  const BatchOptions& options;
  /// More than one file can be listed: text lines start with the file's name.
  bool many_files;
  Progress& progress;
  RunTally& tally;
  DescriptorGate& gate;
  OrderedOutput& output;
};

/// One job: opens each input it is given, reads it into its slot of the
/// output in the run's format, with its messages for standard error, and
/// counts it. Each job has its own, with its own buffers.
class FileJob {
 public:
  explicit FileJob(const JobContext& context);
  FileJob(const FileJob&) = delete;
  FileJob& operator=(const FileJob&) = delete;

  void Read(const Input& input, OrderedOutput::Slot& slot);

 private:
  /// What a job keeps to look inside archives: the buffer of a file's
  /// front, which tells whether it is one, and the walk of its members.
  struct Archives {
    explicit Archives(const ArchiveLimits& limits) : front(limits.buffer_size), walk(limits) {}
    ByteSource front;
    ArchiveWalk walk;
  };

  /// Adds the bytes read since the last count to the progress.
  void CountBytes();
  /// Counts a report in the run's tally.
  void Count(const ReadSummary& summary);
  void ReadInput(const Input& input, ReportSink& sink, OrderedOutput::Slot& slot);
  /// Reads an open file that may be an archive: each of its members, or the file itself.
  void ReadArchiveOrFile(InputFacts facts, InputFile& file, ByteReader& bytes, ReportSink& sink,
                         OrderedOutput::Slot& slot);

  const JobContext& context_;
  ReportReader reader_;
  std::uint64_t counted_ = 0;
  std::optional<Archives> archives_;
};

}  // namespace wks
