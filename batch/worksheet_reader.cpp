#include "batch/worksheet_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string_view>

#include "batch/output_buffer.h"
#include "codepage/cp437.h"
#include "worksheet/byte_scan.h"
#include "worksheet/cell_text.h"
#include "worksheet/input_file.h"
#include "worksheet/name_text.h"
#include "worksheet/record_reader.h"

namespace wks {
namespace {

/// Enough of a file's front for its beginning-of-file record and the records
/// right after it; a pipe takes this much without blocking.
constexpr std::size_t kProbeSize = 4096;

/// Gathers what the walk of a record chain finds.
class ResultSink final : public RecordSink {
 public:
  explicit ResultSink(FileResult& result) : result_(result) {}

  void Format(const FileFormat& format) override {
    format_ = format;
    result_.format = std::string(FormatName(format.format));
  }
  void Name(NameRecord record) override {
    NameEntry entry{ShownText(NameText(record.name, format_)), std::nullopt, std::nullopt};
    if (record.range) {
      const bool with_sheet = HasSheets(format_.format);
      entry.first = CellText(record.range->first, with_sheet);
      entry.last = CellText(record.range->last, with_sheet);
    }
    result_.names.push_back(std::move(entry));
  }
  /// A record of an unusual length is no range name: nothing to show.
  void Skipped(const SkippedRecord&) override {}

  bool FormatKnown() const { return result_.format.has_value(); }

 private:
  /// The library's text holds no control character; should one come
  /// through all the same, it is shown as its code page 437 glyph too.
  static std::string ShownText(const std::string& text) {
    if (std::none_of(text.begin(), text.end(), [](char byte) { return byte >= 0 && (byte < 0x20 || byte == 0x7F); })) {
      return text;
    }
    std::string shown;
    for (const char byte : text) {
      if (byte >= 0 && (byte < 0x20 || byte == 0x7F)) {
        shown += Cp437Glyph(static_cast<std::uint8_t>(byte));
      } else {
        shown += byte;
      }
    }
    return shown;
  }

  FileResult& result_;
  FileFormat format_;
};

/// The two ends of a pipe, closed by the destructor.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) read_end = ends[0], write_end = ends[1];
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    CloseWriteEnd();
    if (read_end >= 0) ::close(read_end);
  }
  void CloseWriteEnd() {
    if (write_end >= 0) ::close(write_end);
    write_end = -1;
  }
};

void Fail(FileResult& result, std::string error) {
  result.outcome = FileResult::Outcome::Failed;
  result.names.clear();
  result.error = std::move(error);
}

/// Files found in a walk that are no worksheet at all are passed over.
bool IsNoWorksheet(const ChainProblem& problem) {
  return problem.kind == ChainProblem::Kind::Empty || problem.kind == ChainProblem::Kind::NotAWorksheet ||
         problem.kind == ChainProblem::Kind::UnknownVersion;
}

/// Records the problem that ended or stopped the walk of `input`.
void Report(const Input& input, const ChainProblem& problem, bool format_known, FileResult& result) {
  const bool damage = problem.kind == ChainProblem::Kind::Damaged || problem.kind == ChainProblem::Kind::ReadFailed;
  if (damage && format_known) {
    result.outcome = FileResult::Outcome::Damaged;
    result.error = Describe(problem);
  } else if (input.kind == Input::Kind::Found && IsNoWorksheet(problem)) {
    result.outcome = FileResult::Outcome::Skipped;
  } else {
    Fail(result, Describe(problem));
  }
}

}  // namespace

WorksheetReader::WorksheetReader(ScanMode scan, Progress& progress)
    : scan_(scan),
      progress_(progress),
      source_(ByteSource::kDefaultBufferSize, [this] { CountBytes(); }),
      probe_(kProbeSize) {}

void WorksheetReader::CountBytes() {
  const std::uint64_t position = source_.Position();
  if (position > counted_) progress_.BytesRead(position - counted_);
  counted_ = position;
}

FileResult WorksheetReader::Read(const Input& input) {
  FileResult result;
  result.path = input.path;
  InputFile file;
  switch (input.kind) {
    case Input::Kind::Unlisted:
      Fail(result, Describe(input.failure));
      return result;
    case Input::Kind::StandardInput:
      if (::isatty(STDIN_FILENO)) {
        Fail(result, "standard input is a terminal");
        return result;
      }
      file.Borrow(STDIN_FILENO);
      break;
    case Input::Kind::Named:
    case Input::Kind::Found:
      if (const std::optional<ReadError> failure = file.Open(input.path)) {
        if (input.kind == Input::Kind::Found && failure->kind != ReadError::Kind::System) {
          result.outcome = FileResult::Outcome::Skipped;  // no longer a regular file
        } else if (failure->kind == ReadError::Kind::Directory) {
          Fail(result, Describe(*failure) + " (use -r to read the worksheets in it)");
        } else {
          Fail(result, Describe(*failure));
        }
        return result;
      }
      break;
  }
  counted_ = 0;
  source_.Start(file.Descriptor(), file.Size());
  if (scan_ == ScanMode::Records) {
    ReadRecords(input, result);
  } else {
    ScanBytes(input, result);
  }
  CountBytes();
  return result;
}

void WorksheetReader::ReadRecords(const Input& input, FileResult& result) {
  ResultSink sink(result);
  if (const std::optional<ChainProblem> problem = ReadRecordChain(source_, sink)) {
    Report(input, *problem, sink.FormatKnown(), result);
  }
}

void WorksheetReader::ScanBytes(const Input& input, FileResult& result) {
  // The format comes from a walk over a copy of the file's first bytes, so
  // that the scan still sees every byte, from a pipe too.
  const std::span<const std::uint8_t> front = source_.Available();
  if (front.empty() && source_.Failure()) {
    Fail(result, Describe(*source_.Failure()));
    return;
  }
  {
    Pipe pipe;
    if (pipe.read_end < 0) {
      Fail(result, Describe(ReadError{ReadError::Kind::System, errno}));
      return;
    }
    const std::span<const std::uint8_t> probed = front.first(std::min(front.size(), kProbeSize));
    WriteAll(pipe.write_end, {reinterpret_cast<const char*>(probed.data()), probed.size()});
    pipe.CloseWriteEnd();
    probe_.Start(pipe.read_end);
    ResultSink sink(result);
    const std::optional<ChainProblem> problem = ReadRecordChain(probe_, sink);
    result.names.clear();
    // Whatever follows the beginning-of-file record, the dialogue scans it.
    if (!sink.FormatKnown()) {
      ChainProblem not_a_worksheet;
      not_a_worksheet.kind = ChainProblem::Kind::NotAWorksheet;
      Report(input, problem.value_or(not_a_worksheet), false, result);
      return;
    }
  }

  NameScanner scanner;
  bool done = false;
  while (!done) {
    const std::span<const std::uint8_t> bytes = source_.Available();
    if (bytes.empty()) break;
    const std::size_t used = wks::ScanBytes(scanner, bytes, done, [&](const NameRecord& record) {
      result.names.push_back(
          {Cp437Text(record.name), CellText(record.range->first, false), CellText(record.range->last, false)});
    });
    source_.Consume(used);
  }
  if (source_.Failure()) {
    ChainProblem problem;
    problem.kind = ChainProblem::Kind::ReadFailed;
    problem.offset = source_.Position();
    problem.read_error = *source_.Failure();
    result.outcome = FileResult::Outcome::Damaged;
    result.error = Describe(problem);
  }
}

}  // namespace wks
