// Walks the record chain of any bytes as a worksheet file, through a small
// read buffer picked by the first input byte and through the default one,
// and holds the two walks to each other: the buffer must change nothing.
// Checks what the walk hands out: names in file order from inside the data,
// no problem past the end, and texts of valid UTF-8 without a control byte.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/cell_text.h"
#include "worksheet/name_text.h"
#include "worksheet/record_reader.h"

namespace {

struct Walk {
  std::vector<wks::FileFormat> formats;
  std::vector<wks::NameRecord> names;
  std::vector<wks::SkippedRecord> skipped;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> trailing;
  std::optional<wks::ChainProblem> problem;
  bool operator==(const Walk&) const = default;
};

class Collect : public wks::RecordSink {
 public:
  explicit Collect(Walk& walk) : walk_(walk) {}
  void Format(const wks::FileFormat& format) override { walk_.formats.push_back(format); }
  void Name(wks::NameRecord record) override { walk_.names.push_back(std::move(record)); }
  void Skipped(const wks::SkippedRecord& record) override { walk_.skipped.push_back(record); }
  void TrailingData(std::uint64_t offset, std::uint64_t length) override { walk_.trailing = {offset, length}; }
  void CellsBegin(std::uint64_t) override {}
  void WantedCell(const wks::CellRecord&) override {}

 private:
  Walk& walk_;
};

Walk WalkFile(int fd, std::size_t size, std::size_t buffer_size) {
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  Walk walk;
  wks::ByteSource source(buffer_size);
  source.Start(fd, size);
  Collect sink(walk);
  walk.problem = wks::ReadRecordChain(source, sink);
  return walk;
}

/// Whether `text` is UTF-8 of whole code points, none of them a C0 control or DEL.
bool IsVisibleUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || at + length > text.size() || lead < 0x20 || lead == 0x7F) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

void CheckWalk(const Walk& walk, std::size_t size) {
  if (walk.formats.size() > 1) std::abort();
  if (walk.formats.empty() && (!walk.names.empty() || !walk.skipped.empty())) std::abort();
  std::uint64_t after = 0;
  for (const wks::NameRecord& record : walk.names) {
    // Each name comes whole from a record after the one before it.
    if (record.offset < after || record.offset + 4 + 24 > size || record.name.size() > 16) std::abort();
    after = record.offset + 4;
    if (record.name.find('\0') != std::string::npos) std::abort();
    if (!IsVisibleUtf8(wks::NameText(record.name, walk.formats[0]))) std::abort();
    if (record.range) {
      const bool sheets = wks::HasSheets(walk.formats[0].format);
      if (!IsVisibleUtf8(wks::CellText(record.range->first, sheets) + wks::CellText(record.range->last, sheets))) {
        std::abort();
      }
    }
  }
  for (const wks::SkippedRecord& record : walk.skipped) {
    if (record.offset + 4 + record.length > size) std::abort();
  }
  if (walk.trailing && (walk.trailing->first >= size || walk.trailing->second > size)) std::abort();
  if (walk.problem) {
    if (walk.problem->offset > size) std::abort();
    if (walk.problem->kind == wks::ChainProblem::Kind::ReadFailed) std::abort();  // a file of memory never fails
    if (wks::Describe(*walk.problem).empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t buffer_size = data[0] % 128 + 1;
  const int fd = ::memfd_create("worksheet", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) std::abort();
  const Walk small = WalkFile(fd, size - 1, buffer_size);
  const Walk large = WalkFile(fd, size - 1, wks::ByteSource::kDefaultBufferSize);
  ::close(fd);
  if (!(small == large)) std::abort();
  CheckWalk(large, size - 1);
  return 0;
}
