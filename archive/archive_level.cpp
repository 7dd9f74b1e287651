#include "archive/archive_level.h"

#include "archive/libarchive_level.h"
#include "archive/mspack_level.h"

namespace wks {

std::unique_ptr<ArchiveLevel> OpenArchiveLevel(const ArchiveFormat& format, LevelInput input,
                                               const ArchiveLimits& limits, WalkTotals& totals) {
  if (format.reader == ArchiveReader::Libmspack)
    return std::make_unique<MspackLevel>(format, std::move(input), limits, totals);
  return std::make_unique<LibarchiveLevel>(format, std::move(input), limits, totals);
}

}  // namespace wks
