#include "worksheet/bof_record.h"

#include <algorithm>
#include <optional>

#include "worksheet/little_endian.h"

namespace wks {

namespace {

constexpr std::uint16_t kDosBofLength = 2;
/// Where a WK3 (and later) body keeps the character group of name bytes from 0x80 on.
constexpr std::size_t kDefaultGroupAt = 16;

std::optional<Format> DosFormat(std::uint16_t version) {
  switch (version) {
    case 0x0404: return Format::Wks;
    case 0x0405: return Format::Wrk;
    case 0x0406: return Format::Wk1;  // Symphony's WR1 shares the version
    case 0x5120: return Format::Wq1;
    case 0x5121: return Format::Wq2;
    default: return std::nullopt;
  }
}

std::optional<Format> SheetsFormat(std::uint16_t version) {
  switch (version) {
    case 0x1000: return Format::Wk3;
    case 0x1002: return Format::Wk4;
    case 0x1003:  // 1-2-3 97
    case 0x1005:  // 1-2-3 Millennium
      return Format::Lotus123;
    default: return std::nullopt;
  }
}

bool IsQuattroProForWindows(std::uint16_t length, std::uint16_t version) {
  return length == kDosBofLength && (version == 0x1001 || version == 0x1002);
}

}  // namespace

std::variant<FileFormat, ChainProblem> PeekFormat(ByteSource& source) {
  constexpr std::size_t kHeaderSize = 4;
  const std::span<const std::uint8_t> front = source.Peek(kHeaderSize + kLongestBofBody);
  ChainProblem problem;
  // The data ended before the bytes it takes to tell: by a failed read, or
  // else as `kind` says.
  const auto ended = [&](ChainProblem::Kind kind) {
    problem.kind = kind;
    if (source.Failure()) {
      problem.kind = ChainProblem::Kind::ReadFailed;
      problem.read_error = *source.Failure();
      problem.offset = source.Position() + front.size();
    }
    return problem;
  };
  if (front.empty()) return ended(ChainProblem::Kind::Empty);
  if (front.size() < kHeaderSize) return ended(ChainProblem::Kind::NotAWorksheet);
  const std::uint16_t length = WordAt(front.data() + 2);
  if (WordAt(front.data()) != 0x0000 || length < kDosBofLength) {
    problem.kind = ChainProblem::Kind::NotAWorksheet;
    return problem;
  }
  // A beginning-of-file record cut short.
  if (front.size() < kHeaderSize + std::min<std::size_t>(length, kLongestBofBody)) {
    return ended(ChainProblem::Kind::Damaged);
  }
  return IdentifyFormat(length, front.subspan(kHeaderSize));
}

std::variant<FileFormat, ChainProblem> IdentifyFormat(std::uint16_t length, std::span<const std::uint8_t> body) {
  const std::uint16_t version = WordAt(body.data());
  if (length == kDosBofLength) {
    if (const auto format = DosFormat(version)) return FileFormat{*format, version, 0};
  } else if (length == kLongestBofBody) {
    if (const auto format = SheetsFormat(version)) return FileFormat{*format, version, body[kDefaultGroupAt]};
  }
  ChainProblem problem;
  problem.kind = IsQuattroProForWindows(length, version) ? ChainProblem::Kind::QuattroProForWindows
                                                         : ChainProblem::Kind::UnknownVersion;
  problem.version = version;
  problem.bof_length = length;
  return problem;
}

}  // namespace wks
