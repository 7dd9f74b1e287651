#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "worksheet/format.h"

namespace wks {

/// The UTF-8 text of a name's bytes as its file's format reads them. In the
/// DOS formats every byte is its code page 437 glyph, control bytes
/// included (0x01 is U+263A), so the text holds no control character. In
/// WK3 and later the bytes are LMBCS: ASCII as it is, a byte from 0x80 in
/// the file's default group, a group byte before a character naming its
/// group; group 1 (code page 850) is decoded, another group gives U+FFFD.
std::string NameText(std::string_view bytes, const FileFormat& format);

/// The text of a name as the byte scan of a DOS worksheet shows it: every
/// byte its code page 437 glyph.
std::string Cp437Text(std::string_view bytes);

}  // namespace wks
