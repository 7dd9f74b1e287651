// The C++ interface's reader: the report library's reader, its reports
// collected into the public values or written by the batch's JSON writer.
#include <stdexcept>

#include "lib/report_values.h"
#include "report/json_writer.h"
#include "report/report_reader.h"
#include "worksheet/byte_reader.h"

namespace wksnames {
namespace {

// A std::string can hold a NUL, but a C file call stops at the first one, so "a.wks\0b" would
// silently name a.wks. The std::invalid_argument thrown here becomes EINVAL in the C interface.
void CheckPath(const std::string& path, const char* what) {
  if (path.find('\0') != std::string::npos) throw std::invalid_argument(std::string(what) + " holds a NUL byte");
}

/// The JSON object as the batch writes it, without its line end.
class JsonText final : public wks::ReportSink {
 public:
  // writer_ is built on out_, and members are initialised in declaration order, so out_ must stay
  // declared before writer_.
  JsonText() : writer_(out_) {}
  void Begin(const wks::FileReport& report) override { writer_.Begin(report); }
  void Name(const wks::NameReport& name) override { writer_.Name(name); }
  void End(const wks::FileReport& report) override { writer_.End(report); }

  // Call it after End and once per object, since the text is moved out. One trailing '\n' is
  // dropped; the empty test comes first because back() on an empty string is undefined.
  std::string Take() {
    std::string text = std::move(out_.Text());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

 private:
  wks::GatheredOutput out_;
  wks::JsonWriter writer_;
};

}  // namespace

struct Reader::Impl {
  // reader is built from the member options, not from the parameter, which has already been moved
  // from. That works only while options is declared above reader.
  explicit Impl(Options chosen) : options(std::move(chosen)), reader(InternalOptions(options)) {}

  void ReadPath(const std::string& path, wks::ReportSink& sink) {
    CheckPath(path, "the path");
    reader.ReadPath(path, sink);
  }
  // The bytes are viewed, not copied here, so the caller's memory must last until the read ends.
  // The name only labels the report and opens nothing, yet it passes the same NUL check as a path.
  void ReadBytes(std::string_view bytes, const std::string& name, wks::ReportSink& sink) {
    CheckPath(name, "the name");
    wks::MemoryReader memory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    reader.Read({name, bytes.size(), false}, memory, sink);
  }

  Options options;
  wks::ReportReader reader;
};

// The constructor, moves and destructor are defined here because std::unique_ptr needs the
// complete Impl to destroy it. A moved-from Reader has a null impl_ and may only be assigned to or
// destroyed.
Reader::Reader(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;
Reader::~Reader() = default;

const Options& Reader::GetOptions() const { return impl_->options; }

Report Reader::Read(const std::string& path) {
  CollectedReport collected;
  impl_->ReadPath(path, collected);
  return ReportValues(collected.Whole());
}

Report Reader::ReadBytes(std::string_view bytes, const std::string& name) {
  CollectedReport collected;
  impl_->ReadBytes(bytes, name, collected);
  return ReportValues(collected.Whole());
}

// The names go straight to the JSON writer as they are read; no CollectedReport is built on this
// path.
std::string Reader::ReadJson(const std::string& path) {
  JsonText json;
  impl_->ReadPath(path, json);
  return json.Take();
}

std::string Reader::ReadBytesJson(std::string_view bytes, const std::string& name) {
  JsonText json;
  impl_->ReadBytes(bytes, name, json);
  return json.Take();
}

inline namespace v1 {
namespace {

/// The calling thread's reader for `options`, made again when they change.
Reader& ThreadReader(const Options& options) {
  thread_local std::optional<Reader> reader;
  if (!reader || reader->GetOptions() != options) reader.emplace(options);
  return *reader;
}

}  // namespace

Report Read(const std::string& path, const Options& options) { return ThreadReader(options).Read(path); }
Report ReadBytes(std::string_view bytes, const std::string& name, const Options& options) {
  return ThreadReader(options).ReadBytes(bytes, name);
}
std::string ReadJson(const std::string& path, const Options& options) { return ThreadReader(options).ReadJson(path); }
std::string ReadBytesJson(std::string_view bytes, const std::string& name, const Options& options) {
  return ThreadReader(options).ReadBytesJson(bytes, name);
}

// The macro is expanded when this library is built, so a caller gets the library's version even if
// it was compiled with another header.
std::string_view Version() { return WKSNAMES_VERSION; }

}  // namespace v1
}  // namespace wksnames
