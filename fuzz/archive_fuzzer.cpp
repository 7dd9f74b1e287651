// Walks any bytes as an archive, as the file "FUZZ.WK_", with small bounds,
// and reads every member to its end: through a reader that only goes
// forward, or through a SeekableFile over a file in memory, as the first
// input byte picks. Checks what the walk hands out: members within the
// bounds on size and nesting, problems that describe themselves, never a
// failure to read the file (a file in memory never fails), and an end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

#include "archive/archive_walk.h"

namespace {

wks::ArchiveLimits SmallLimits() {
  wks::ArchiveLimits limits;
  limits.max_member_bytes = 1 << 20;
  limits.max_ratio = 100;
  limits.ratio_floor = 256 << 10;
  return limits;
}

void Walk(wks::ByteSource& source, wks::SeekableFile* file, std::size_t size) {
  const wks::ArchiveLimits limits = SmallLimits();
  wks::ArchiveWalk walk(limits);
  if (file != nullptr) {
    walk.Start(source, *file, "FUZZ.WK_");
  } else {
    walk.Start(source, "FUZZ.WK_");
  }
  std::uint64_t expanded = 0;
  for (;;) {
    wks::ArchiveStep step = walk.Next();
    if (std::holds_alternative<wks::ArchiveEnd>(step)) break;
    if (const auto* problem = std::get_if<wks::ArchiveProblem>(&step)) {
      if (problem->kind == wks::ArchiveProblem::Kind::ReadFailed || wks::Describe(*problem).empty()) std::abort();
      if (problem->archive.size() > limits.max_depth) std::abort();
      continue;
    }
    const auto& member = std::get<wks::ArchiveMember>(step);
    if (member.path.empty() || member.path.size() > limits.max_depth) std::abort();
    std::uint64_t read = 0;
    for (;;) {
      const auto bytes = member.bytes->Available();
      if (bytes.empty()) break;
      read += bytes.size();
      member.bytes->Consume(bytes.size());
    }
    if (read > limits.max_member_bytes) std::abort();
    // Everything the members expand to stays within the ratio to the
    // file's size, past the floor, give or take one member's stop.
    expanded += read;
    if (expanded > limits.ratio_floor + limits.max_ratio * size + limits.max_member_bytes) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool seekable = (data[0] & 1) != 0;
  const std::span<const std::uint8_t> archive(data + 1, size - 1);
  wks::ByteSource source;
  if (seekable) {
    const int fd = ::memfd_create("archive", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, archive.data(), archive.size()) != static_cast<ssize_t>(archive.size())) std::abort();
    wks::SeekableFile file(fd, archive.size());
    source.Start(file);
    Walk(source, &file, archive.size());
    ::close(fd);
  } else {
    wks::MemoryReader memory(archive);
    source.Start(memory);
    Walk(source, nullptr, archive.size());
  }
  return 0;
}
