#pragma once

// The bounds on expansion, counted as members expand.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "archive/archive_limits.h"
#include "archive/archive_problem.h"

namespace wks {

/// What a whole walk has read of its file and expanded of its members.
/// Atomic, since libmspack's levels decompress on a thread of their own.
struct WalkTotals {
  std::atomic<std::uint64_t> file_read{0};
  std::atomic<std::uint64_t> expanded{0};
};

/// Counts the bytes of one member against the limits as they expand.
class ExpansionMeter {
 public:
  ExpansionMeter(const ArchiveLimits& limits, WalkTotals& totals) : limits_(limits), totals_(totals) {}

  /// Starts a member when `archive_read` bytes of its archive have been read.
  void Start(std::uint64_t archive_read) {
    start_ = archive_read;
    expanded_ = 0;
  }
  /// Counts `count` bytes just expanded, with `archive_read` bytes of the
  /// archive read so far: how many of them may be handed out (fewer only
  /// at the bound on size), and in `overrun` the bound that stops the
  /// member after them, if one does.
  std::size_t Count(std::size_t count, std::uint64_t archive_read, std::optional<ArchiveProblem::Kind>& overrun);
  /// The member's bytes counted so far.
  std::uint64_t Expanded() const { return expanded_; }

 private:
  /// Whether `out` bytes from `in` pass the bound on the ratio.
  bool TooExpanded(std::uint64_t out, std::uint64_t in) const {
    return out > limits_.ratio_floor && out / std::max<std::uint64_t>(limits_.max_ratio, 1) > in;
  }

  const ArchiveLimits& limits_;
  WalkTotals& totals_;
  std::uint64_t start_ = 0;
  std::uint64_t expanded_ = 0;
};

}  // namespace wks
