#include "batch/file_job.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <variant>

#include "batch/archive_input.h"
#include "batch/interruption.h"
#include "report/csv_writer.h"
#include "report/json_writer.h"
#include "report/path_text.h"
#include "report/text_writer.h"
#include "worksheet/input_file.h"

namespace wks {
namespace {

/// Bytes given up once their output can no longer be written (the run has
/// stopped, or its output failed); a wait on a pipe (`wait_fd`) also ends
/// when the run is asked to stop.
class StoppableReader final : public ByteReader {
 public:
  StoppableReader(ByteReader& bytes, int wait_fd, OrderedOutput& output, std::uint64_t number)
      : bytes_(bytes), wait_fd_(wait_fd), output_(output), number_(number) {}

  std::variant<std::size_t, ReadError> ReadSome(std::span<std::uint8_t> out) override {
    if (Interruption::Requested()) output_.Stop();
    if (output_.Abandoned(number_)) return ReadError{ReadError::Kind::System, ECANCELED};
    if (wait_fd_ >= 0 && Interruption::WakeDescriptor() >= 0) {
      pollfd ready[2] = {{wait_fd_, POLLIN, 0}, {Interruption::WakeDescriptor(), POLLIN, 0}};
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
  ByteReader& bytes_;
  int wait_fd_;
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
    : context_(context), reader_(context.options.report, [this] { CountBytes(); }) {
  if (context.options.archives) archives_.emplace(context.options.archive_limits);
}

void FileJob::CountBytes() {
  const std::uint64_t position = reader_.Source().Position();
  if (position > counted_) context_.progress.BytesRead(position - counted_);
  counted_ = position;
}

void FileJob::Count(const ReadSummary& summary) {
  if (!summary.shown) {
    const bool foreign = summary.outcome == Outcome::NotAWorksheet || summary.outcome == Outcome::Unsupported;
    ++(foreign ? context_.tally.not_worksheets : context_.tally.special_files);
    return;
  }
  if (summary.outcome == Outcome::Ok || summary.outcome == Outcome::Damaged) ++context_.tally.files_read;
  if (summary.outcome != Outcome::Ok) ++context_.tally.failures;
  context_.tally.names += summary.names;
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
      ReadInput(input, sink, slot);
    }
  } catch (const std::bad_alloc&) {
    // Even the report of the failure could not be made: the message says it, the status counts it.
    ++context_.tally.failures;
    messages = "wksnames: " + EscapedPath(input.path) + ": out of memory\n";
  }
  context_.progress.FileDone();
  slot.Close(std::move(messages));
}

void FileJob::ReadInput(const Input& input, ReportSink& sink, OrderedOutput::Slot& slot) {
  InputFacts facts;
  facts.path = input.path;
  facts.found = input.kind == Input::Kind::Found;
  if (input.kind == Input::Kind::Unlisted) return Count(reader_.Fail(facts, input.failure, sink));
  InputFile file;
  bool may_wait = false;
  if (input.kind == Input::Kind::StandardInput) {
    if (::isatty(STDIN_FILENO) == 1) {
      Problem terminal{ProblemKind::NotARegularFile, std::nullopt, "standard input is a terminal"};
      return Count(reader_.Fail(facts, std::move(terminal), sink));
    }
    file.Borrow(STDIN_FILENO);
    may_wait = !file.Size().has_value();
  } else {
    const std::optional<ReadError> failure = context_.gate.Open([&] {
      // A walk's files are opened in their directory; a list's entries, even with -r, by their path.
      if (input.directory == nullptr) return file.Open(input.path);
      return file.OpenAt(input.directory->fd, input.entry, input.follow, input.identity.device, input.identity.inode);
    });
    if (failure) return Count(reader_.Fail(facts, *failure, sink));
  }
  counted_ = 0;
  facts.size = file.Size();
  FdReader descriptor(file.Descriptor(), file.Size());
  StoppableReader bytes(descriptor, may_wait ? file.Descriptor() : -1, context_.output, slot.Number());
  if (archives_) {
    ReadArchiveOrFile(facts, file, bytes, sink, slot);
  } else {
    Count(reader_.Read(facts, bytes, sink));
  }
  CountBytes();
  if (file.IsOpen() && input.kind != Input::Kind::StandardInput) {
    file.Close();
    context_.gate.Closed();
  }
}

void FileJob::ReadArchiveOrFile(InputFacts facts, InputFile& file, ByteReader& bytes, ReportSink& sink,
                                OrderedOutput::Slot& slot) {
  // 7-Zip is read out of order: a regular file is read by its offsets.
  std::optional<SeekableFile> seekable;
  if (file.Size() && facts.path != "-") seekable.emplace(file.Descriptor(), *file.Size());
  ByteSource& front = archives_->front;
  front.Start(seekable ? static_cast<ByteReader&>(*seekable) : bytes);
  const ArchiveFormat* format = DetectArchive(front.Peek(kArchiveDetectionBytes));
  if (format == nullptr) {
    // No archive: its bytes are read from the front already buffered.
    SourceReader rest(front);
    StoppableReader stoppable(rest, -1, context_.output, slot.Number());
    return Count(reader_.Read(facts, stoppable, sink));
  }
  if (!format->Readable()) {
    // Named, so that nobody takes it for empty, wherever it was found.
    facts.found = false;
    return Count(reader_.Fail(facts, ProblemOf(MakeProblem(ArchiveProblem::Kind::Unread, {}, format)), sink));
  }
  ArchiveWalk& walk = archives_->walk;
  if (seekable) {
    walk.Start(front, *seekable, facts.path);
  } else {
    walk.Start(front, facts.path);
  }
  const std::string archive = facts.path;
  while (!context_.output.Abandoned(slot.Number())) {
    const ArchiveStep step = walk.Next();
    if (const auto* member = std::get_if<ArchiveMember>(&step)) {
      InputFacts inside = facts;
      inside.path = MemberPath(archive, member->path);
      inside.archive = archive;
      inside.member = inside.path.substr(archive.size() + 1);
      inside.size = member->size;
      SourceReader rest(*member->bytes);
      StoppableReader stoppable(rest, -1, context_.output, slot.Number());
      Count(reader_.Read(inside, stoppable, sink));
    } else if (const auto* problem = std::get_if<ArchiveProblem>(&step)) {
      InputFacts at = facts;
      at.path = ProblemPath(archive, *problem);
      if (at.path != archive) {
        at.archive = archive;
        at.member = at.path.substr(archive.size() + 1);
      }
      at.size.reset();
      at.found = false;
      Count(reader_.Fail(at, ProblemOf(*problem), sink));
    } else {
      break;
    }
  }
}

}  // namespace wks
