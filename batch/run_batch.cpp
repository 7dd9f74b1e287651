#include "batch/run_batch.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "batch/batch_options.h"
#include "batch/csv_writer.h"
#include "batch/input_list.h"
#include "batch/jobs.h"
#include "batch/output_buffer.h"
#include "batch/progress.h"
#include "batch/result_text.h"
#include "batch/worksheet_reader.h"

namespace wks {
namespace {

unsigned CpuCount() {
  cpu_set_t cpus;
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) return static_cast<unsigned>(CPU_COUNT(&cpus));
  return std::max(1u, std::thread::hardware_concurrency());
}

/// A reader that has gone away ends the run as it ends `cat`: by SIGPIPE,
/// whatever the parent left ignored or blocked.
void DieOnClosedPipe() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &pipe_signal, nullptr);
}

std::string OutputFailure(int error) {
  return std::string("wksnames: cannot write the output: ") + std::strerror(error) + "\n";
}

int RunEarlyExit(const EarlyExit& early) {
  if (early.to_stderr) {
    WriteAll(STDERR_FILENO, early.text);
  } else if (const std::optional<int> error = WriteAll(STDOUT_FILENO, early.text)) {
    WriteAll(STDERR_FILENO, OutputFailure(*error));
    return 1;
  }
  return early.status;
}

/// Writes every result in its turn and keeps the exit status.
class ResultOutput {
 public:
  ResultOutput(OutputFormat format, Progress& progress)
      : progress_(progress), output_(STDOUT_FILENO), eager_(::isatty(STDOUT_FILENO) == 1) {
    // Lines on the terminal of the progress line must not run into it.
    if (eager_) output_.WrapWrites([this](const std::function<void()>& write) { progress_.Clear(write); });
    if (format == OutputFormat::Csv) WriteCsvHeader(output_.Text());
  }

  bool Deliver(JobResult&& result) {
    progress_.FileDone();
    output_.Text() += result.output;
    if (result.failed) {
      failed_ = true;
      // The output so far goes first, so that both streams into one file keep their order.
      if (!output_.Written(true)) return false;
      progress_.Clear([&] { WriteAll(STDERR_FILENO, result.message); });
    }
    return output_.Written(eager_);
  }

  int Finish() {
    if (!output_.Written(true)) {
      progress_.Clear([&] { WriteAll(STDERR_FILENO, OutputFailure(*output_.Failure())); });
      return 1;
    }
    return failed_ ? 1 : 0;
  }

 private:
  Progress& progress_;
  OutputBuffer output_;
  bool eager_;
  bool failed_ = false;
};

}  // namespace

int RunBatch(int argc, const char* const* argv) {
  DieOnClosedPipe();
  const std::variant<BatchOptions, EarlyExit> parsed = ParseBatchOptions(argc, argv, CpuCount());
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) return RunEarlyExit(*early);
  const BatchOptions& options = std::get<BatchOptions>(parsed);

  InputList inputs(options);
  const std::optional<std::size_t> total = inputs.KnownTotal();
  Progress progress(STDERR_FILENO, options.progress && ::isatty(STDERR_FILENO) == 1,
                    total ? std::optional<std::uint64_t>(*total) : std::nullopt);
  ResultOutput output(options.format, progress);
  const bool many_files = inputs.ManyFiles();
  // No more jobs than files, when their number is known: one file is read without a thread of its own.
  const unsigned jobs =
      total ? static_cast<unsigned>(std::min<std::size_t>(options.jobs, std::max<std::size_t>(*total, 1)))
            : options.jobs;
  RunJobs(
      inputs, jobs,
      [&]() -> InputReader {
        auto reader = std::make_shared<WorksheetReader>(options.scan, progress);
        return [reader, &options, many_files](const Input& input) {
          return RenderResult(reader->Read(input), options.format, many_files);
        };
      },
      [&](JobResult&& result) { return output.Deliver(std::move(result)); });
  return output.Finish();
}

}  // namespace wks
