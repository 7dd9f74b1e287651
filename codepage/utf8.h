#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace wks {

/// Appends the UTF-8 bytes of `code_point`, one of the Basic Multilingual
/// Plane (which holds every glyph of the code pages here).
void AppendUtf8(std::string& out, char32_t code_point);

/// The UTF-8 text of each code point of a code page's table, so that a
/// lookup costs no encoding.
template <std::size_t N>
std::array<std::string, N> Utf8Texts(const std::array<char32_t, N>& code_points) {
  std::array<std::string, N> texts;
  for (std::size_t i = 0; i < N; ++i) AppendUtf8(texts[i], code_points[i]);
  return texts;
}

}  // namespace wks
