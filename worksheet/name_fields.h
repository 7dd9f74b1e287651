#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "worksheet/format.h"
#include "worksheet/name_record.h"

namespace wks {

/// The most bytes that the fields of a name record take (WQ2).
inline constexpr std::size_t kLongestNameFields = 30;

/// The record types that hold range names in `format`. A format with one
/// type gives it twice, so that a walk tells them by two comparisons.
std::array<std::uint16_t, 2> NameRecordTypes(Format format);

/// Whether a name record of `type` in `format` may be `length` bytes long;
/// a record of another length holds something else, or is damaged.
bool IsNameRecordLength(Format format, std::uint16_t type, std::uint16_t length);

/// How many bytes at the front of a name record's body hold its fields.
std::size_t NameFieldsSize(Format format);

/// The range name that the fields at the front of a name record's body hold
/// (`fields`: NameFieldsSize(format) bytes), for the record at `offset`.
NameRecord DecodeNameFields(Format format, std::span<const std::uint8_t> fields, std::uint64_t offset);

}  // namespace wks
