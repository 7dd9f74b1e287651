#include "worksheet/name_text.h"

#include "codepage/cp437.h"
#include "codepage/cp850.h"

namespace wks {

namespace {

/// LMBCS group 1: code page 850, the only group decoded here.
constexpr std::uint8_t kLatin1Group = 0x01;
/// Group 0x14 holds Unicode; no byte above it names a group.
constexpr std::uint8_t kLastGroup = 0x14;
/// From group 0x10 on (Asian code pages, then Unicode) a character takes two bytes.
constexpr std::uint8_t kFirstDoubleByteGroup = 0x10;
constexpr std::uint8_t kFirstHighByte = 0x80;
constexpr std::string_view kReplacement = "\uFFFD";

bool HasLmbcsNames(Format format) {
  return format == Format::Wk3 || format == Format::Wk4 || format == Format::Lotus123;
}

/// Tab, line feed, carriage return and 1-2-3's mark of its own ranges lie
/// among the group bytes but stand for themselves.
bool IsFixedByte(std::uint8_t byte) { return byte == 0x09 || byte == 0x0A || byte == 0x0D || byte == 0x19; }

bool IsGroupByte(std::uint8_t byte) { return byte >= 0x01 && byte <= kLastGroup && !IsFixedByte(byte); }

std::size_t CharacterSize(std::uint8_t group) { return group >= kFirstDoubleByteGroup ? 2 : 1; }

/// The text of the character of `group` made of `bytes`. Group 1 with a
/// byte below 0x80 is Lotus's own list of extra characters, not code page
/// 850, and is not decoded either.
std::string_view GroupCharacter(std::uint8_t group, std::string_view bytes) {
  if (group == kLatin1Group && bytes.size() == 1 && static_cast<std::uint8_t>(bytes[0]) >= kFirstHighByte) {
    return Cp850Glyph(static_cast<std::uint8_t>(bytes[0]));
  }
  return kReplacement;
}

std::string LmbcsText(std::string_view bytes, std::uint8_t default_group) {
  std::string text;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    if (byte >= kFirstHighByte) {
      // A character of the file's default group, whose group byte is left out.
      const std::size_t size = CharacterSize(default_group);
      text += GroupCharacter(default_group, bytes.substr(at, size));
      at += size;
    } else if (IsGroupByte(byte)) {
      const std::size_t size = CharacterSize(byte);
      text += GroupCharacter(byte, bytes.substr(at + 1, size));
      at += 1 + size;
    } else {
      // ASCII as it is; a control byte as its glyph, never raw.
      text += Cp437Glyph(byte);
      ++at;
    }
  }
  return text;
}

}  // namespace

std::string NameText(std::string_view bytes, const FileFormat& format) {
  if (HasLmbcsNames(format.format)) return LmbcsText(bytes, format.default_group);
  return Cp437Text(bytes);
}

std::string Cp437Text(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) text += Cp437Glyph(static_cast<std::uint8_t>(byte));
  return text;
}

}  // namespace wks
