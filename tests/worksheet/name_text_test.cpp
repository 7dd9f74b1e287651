#include "worksheet/name_text.h"

#include <gtest/gtest.h>

#include <string>

namespace wks {
namespace {

const FileFormat kWk1{Format::Wk1, 0x0406, 0};
const FileFormat kWq2{Format::Wq2, 0x5121, 0};
const FileFormat kWk3{Format::Wk3, 0x1000, 1};
const FileFormat kGreekDefault{Format::Wk4, 0x1002, 2};

TEST(NameTextTest, DosNamesAreCodePage437GlyphsControlBytesIncluded) {
  EXPECT_EQ(NameText("SALES_94", kWk1), "SALES_94");
  EXPECT_EQ(NameText("\x01" "A\x82\x9E\x1B\x7F", kWk1), "\u263A" "A\u00E9\u20A7\u2190\u2302");
  EXPECT_EQ(NameText("\x0A\x0D\x09", kWq2), "\u25D9\u266A\u25CB");
  EXPECT_EQ(Cp437Text("\\0\xE1"), "\\0\u00DF");
}

TEST(NameTextTest, LmbcsNamesDecodeGroupOneAndMarkOtherGroups) {
  const struct {
    const char* what;
    std::string bytes;
    FileFormat format;
    std::string text;
  } cases[] = {
      {"ASCII", "DATABASE", kWk3, "DATABASE"},
      // 0x9E is the multiplication sign in code page 850, the peseta sign in 437.
      {"a byte of the default group", "A\x9E" "B\x82", kWk3, "A\u00D7B\u00E9"},
      {"group 1 named", "\x01\x9E", kWk3, "\u00D7"},
      {"group 1 below 0x80: Lotus's own extras", "\x01" "A" "B", kWk3, "\uFFFDB"},
      {"a single-byte group not decoded", "\x02\x80" "X", kWk3, "\uFFFDX"},
      {"a double-byte group", "\x10\x88\x9F" "X", kWk3, "\uFFFDX"},
      {"Unicode", "\x14\x20\xAC" "X", kWk3, "\uFFFDX"},
      {"a group byte at the end", "X\x06", kWk3, "X\uFFFD"},
      {"a double-byte group cut short", "X\x12\x88", kWk3, "X\uFFFD"},
      {"fixed control bytes and others stay visible", "\x09\x0A\x0D\x19\x1F\x7F", kWk3,
       "\u25CB\u25D9\u266A\u2193\u25BC\u2302"},
      {"a default group not decoded", "A\x80" "B", kGreekDefault, "A\uFFFDB"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameText(c.bytes, c.format), c.text) << c.what;
}

}  // namespace
}  // namespace wks
