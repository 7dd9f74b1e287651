#include "batch/worksheet_reader.h"

#include <unistd.h>

#include <optional>
#include <span>
#include <variant>

#include "worksheet/byte_scan.h"
#include "worksheet/cell_text.h"
#include "worksheet/input_file.h"
#include "worksheet/name_text.h"
#include "worksheet/record_reader.h"

namespace wks {
namespace {

/// Gathers what the walk of a record chain finds.
class ResultSink final : public RecordSink {
 public:
  explicit ResultSink(FileResult& result) : result_(result) {}

  void Format(const FileFormat& format) override {
    format_ = format;
    result_.format = std::string(FormatName(format.format));
  }
  void Name(NameRecord record) override {
    NameEntry entry{NameText(record.name, format_), std::nullopt, std::nullopt};
    if (record.range) {
      const bool with_sheet = HasSheets(format_.format);
      entry.first = CellText(record.range->first, with_sheet);
      entry.last = CellText(record.range->last, with_sheet);
    }
    result_.names.push_back(std::move(entry));
  }
  /// A record of an unusual length is no range name: nothing to show.
  void Skipped(const SkippedRecord&) override {}
  void TrailingData(std::uint64_t, std::uint64_t) override {}
  /// No cells are asked for.
  void CellsBegin(std::uint64_t) override {}
  void WantedCell(const CellRecord&) override {}

  bool FormatKnown() const { return result_.format.has_value(); }

 private:
  FileResult& result_;
  FileFormat format_;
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
  const bool damage = problem.kind == ChainProblem::Kind::Damaged || problem.kind == ChainProblem::Kind::NoEndOfFile ||
                      problem.kind == ChainProblem::Kind::ReadFailed;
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
      source_(ByteSource::kDefaultBufferSize, [this] { CountBytes(); }) {}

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
  // The format comes from the first record, left in the source: the scan
  // sees every byte, as the dialogue's does, from a pipe too.
  const std::variant<FileFormat, ChainProblem> format = PeekFormat(source_);
  if (const auto* problem = std::get_if<ChainProblem>(&format)) {
    Report(input, *problem, false, result);
    return;
  }
  result.format = std::string(FormatName(std::get<FileFormat>(format).format));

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
