#include "batch/file_job.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <variant>

#include "batch/interruption.h"
#include "report/csv_writer.h"
#include "report/json_writer.h"
#include "report/path_text.h"
#include "report/text_writer.h"
#include "worksheet/input_file.h"

namespace wks {
namespace {

/// The bytes of an open descriptor, given up once its output can no longer
/// be written (the run has stopped, or its output failed); a wait on a pipe
/// also ends when the run is asked to stop.
class StoppableReader final : public ByteReader {
 public:
  StoppableReader(int fd, std::optional<std::uint64_t> limit, bool may_wait, OrderedOutput& output,
                  std::uint64_t number)
      : bytes_(fd, limit), fd_(fd), may_wait_(may_wait), output_(output), number_(number) {}

  std::variant<std::size_t, ReadError> ReadSome(std::span<std::uint8_t> out) override {
    if (Interruption::Requested()) output_.Stop();
    if (output_.Abandoned(number_)) return ReadError{ReadError::Kind::System, ECANCELED};
    if (may_wait_ && Interruption::WakeDescriptor() >= 0) {
      pollfd ready[2] = {{fd_, POLLIN, 0}, {Interruption::WakeDescriptor(), POLLIN, 0}};
      while (::poll(ready, 2, -1) < 0 && errno == EINTR) {
      }
      if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0 && output_.Abandoned(number_)) {
        return ReadError{ReadError::Kind::System, ECANCELED};
      }
    }
    return bytes_.ReadSome(out);
  }
  bool Rewind() override { return bytes_.Rewind(); }

 private:
  FdReader bytes_;
  int fd_;
  bool may_wait_;
  OrderedOutput& output_;
  std::uint64_t number_;
};

/// Passes a report on to the run's writer and makes its lines for standard error.
class JobSink final : public ReportSink {
 public:
  JobSink(ReportSink& writer, std::string& messages, bool quiet, const char* hint)
      : writer_(writer), messages_(messages), quiet_(quiet), hint_(hint) {}

  void Begin(const FileReport& report) override { writer_.Begin(report); }
  void Name(const NameReport& name) override { writer_.Name(name); }
  void End(const FileReport& report) override {
    writer_.End(report);
    if (quiet_) return;
    const std::string lead = "wksnames: " + EscapedPath(report.path) + ": ";
    if (report.problem) {
      messages_ += lead + report.problem->message;
      if (hint_ != nullptr && report.problem->kind == ProblemKind::IsADirectory) messages_ += hint_;
      messages_ += '\n';
    }
    for (const Warning& warning : report.warnings) messages_ += lead + "warning: " + warning.message + "\n";
    if (report.warning_count > report.warnings.size()) {
      messages_ +=
          lead + "warning: and " + std::to_string(report.warning_count - report.warnings.size()) + " more warnings\n";
    }
  }

 private:
  ReportSink& writer_;
  std::string& messages_;
  bool quiet_;
  const char* hint_;
};

using Writer = std::variant<TextWriter, CsvWriter, JsonWriter, FilesWriter>;

Writer MakeWriter(const BatchOptions& options, bool many_files, ReportOutput& out) {
  const CsvStyle style = CsvStyleOf(options);
  switch (options.format) {
    case OutputFormat::Text: return Writer(std::in_place_type<TextWriter>, out, many_files);
    case OutputFormat::Csv: return Writer(std::in_place_type<CsvWriter>, out, style);
    case OutputFormat::Json: return Writer(std::in_place_type<JsonWriter>, out);
    case OutputFormat::Files: break;
  }
  return Writer(std::in_place_type<FilesWriter>, out, style, options.report.hashes);
}

}  // namespace

CsvStyle CsvStyleOf(const BatchOptions& options) {
  return {options.csv_safe, options.report.cells, options.report.uses};
}

FileJob::FileJob(const JobContext& context)
    : context_(context), reader_(context.options.report, [this] { CountBytes(); }) {}

void FileJob::CountBytes() {
  const std::uint64_t position = reader_.Source().Position();
  if (position > counted_) context_.progress.BytesRead(position - counted_);
  counted_ = position;
}

void FileJob::Read(const Input& input, OrderedOutput::Slot& slot) {
  std::string messages;
  const bool quiet = context_.options.verbosity == Verbosity::Quiet;
  try {
    if (input.kind == Input::Kind::Refused) {
      if (!quiet) messages = "wksnames: " + EscapedPath(input.path) + ": " + input.refusal + "\n";
      if (input.slip) {
        context_.tally.usage_slip = true;
      } else {
        ++context_.tally.failures;
      }
    } else {
      Writer writer = MakeWriter(context_.options, context_.many_files, slot);
      ReportSink& format = std::visit([](auto& chosen) -> ReportSink& { return chosen; }, writer);
      const char* hint = input.kind == Input::Kind::Named ? " (use -r to read the worksheets in it)" : nullptr;
      JobSink sink(format, messages, quiet, hint);
      const ReadSummary summary = ReadInput(input, sink, slot);
      if (!summary.shown) {
        const bool foreign = summary.outcome == Outcome::NotAWorksheet || summary.outcome == Outcome::Unsupported;
        ++(foreign ? context_.tally.not_worksheets : context_.tally.special_files);
      } else {
        if (summary.outcome == Outcome::Ok || summary.outcome == Outcome::Damaged) ++context_.tally.files_read;
        if (summary.outcome != Outcome::Ok) ++context_.tally.failures;
        context_.tally.names += summary.names;
      }
    }
  } catch (const std::bad_alloc&) {
    // Even the report of the failure could not be made: the message says it, the status counts it.
    ++context_.tally.failures;
    messages = "wksnames: " + EscapedPath(input.path) + ": out of memory\n";
  }
  context_.progress.FileDone();
  slot.Close(std::move(messages));
}

ReadSummary FileJob::ReadInput(const Input& input, ReportSink& sink, OrderedOutput::Slot& slot) {
  const InputFacts facts{input.path, std::nullopt, input.kind == Input::Kind::Found};
  if (input.kind == Input::Kind::Unlisted) return reader_.Fail(facts, input.failure, sink);
  InputFile file;
  bool may_wait = false;
  if (input.kind == Input::Kind::StandardInput) {
    if (::isatty(STDIN_FILENO) == 1) {
      return reader_.Fail(facts, Problem{ProblemKind::NotARegularFile, std::nullopt, "standard input is a terminal"},
                          sink);
    }
    file.Borrow(STDIN_FILENO);
    may_wait = !file.Size().has_value();
  } else {
    const std::optional<ReadError> failure = context_.gate.Open([&] {
      // A walk's files are opened in their directory; a list's entries, even with -r, by their path.
      if (input.directory == nullptr) return file.Open(input.path);
      return file.OpenAt(input.directory->fd, input.entry, input.follow, input.identity.device, input.identity.inode);
    });
    if (failure) return reader_.Fail(facts, *failure, sink);
  }
  counted_ = 0;
  StoppableReader bytes(file.Descriptor(), file.Size(), may_wait, context_.output, slot.Number());
  const ReadSummary summary = reader_.Read({input.path, file.Size(), facts.found}, bytes, sink);
  CountBytes();
  if (file.IsOpen() && input.kind != Input::Kind::StandardInput) {
    file.Close();
    context_.gate.Closed();
  }
  return summary;
}

}  // namespace wks
