// The numbers of cell records: 10-byte extended numbers to the nearest
// double, 1-2-3's small and packed numbers, and the patterns of ERR and NA.
#include "worksheet/cell_numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace wks {
namespace {

// Lays out the 10 bytes with the low byte first: the mantissa, then the word of sign and exponent.
// 1.0 becomes seven zero bytes, 80, FF, 3F.
std::string Extended(std::uint64_t mantissa, std::uint16_t sign_exponent) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(mantissa >> (8 * i)));
  bytes.push_back(static_cast<char>(sign_exponent & 0xFF));
  bytes.push_back(static_cast<char>(sign_exponent >> 8));
  return bytes;
}

std::optional<double> FromExtended(std::uint64_t mantissa, std::uint16_t sign_exponent) {
  const std::string bytes = Extended(mantissa, sign_exponent);
  return ExtendedToDouble(reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

// The top mantissa bit is the explicit integer bit, so a number is mantissa / 2^63 times
// 2^(exponent - kBias), and kOne with kBias is exactly 1.0.
constexpr std::uint64_t kOne = 0x8000'0000'0000'0000;
constexpr std::uint16_t kBias = 16383;

TEST(CellNumbersTest, ExtendedNumbersRoundToTheNearestDoubleTiesToEven) {
  // The gap between 1.0 and the next double. In the mantissa it is 0x800, so 0x400 is the tie and
  // 0xC00 is one and a half gaps, which goes to the even 2.
  const double ulp = std::ldexp(1.0, -52);
  // An empty expected value means that no finite double fits. The mantissa ending in FC00 is a tie
  // above an odd last bit, so it rounds up and carries: to 2.0 at kBias, but out of range at kBias
  // + 1023. At the bottom, 2^-1075 is the tie between zero and the smallest subnormal.
  const struct {
    const char* what;
    std::uint64_t mantissa;
    std::uint16_t sign_exponent;
    std::optional<double> expected;
  } cases[] = {
      {"one", kOne, kBias, 1.0},
      {"minus two", kOne, 0x8000 | (kBias + 1), -2.0},
      {"zero", 0, 0, 0.0},
      {"a quarter", kOne, kBias - 2, 0.25},
      // The 11 bits below a double's 53: under half rounds down, over half up, half to even.
      {"below half an ulp", kOne | 0x3FF, kBias, 1.0},
      {"above half an ulp", kOne | 0x401, kBias, 1.0 + ulp},
      {"half an ulp to even, down", kOne | 0x400, kBias, 1.0},
      {"half an ulp to even, up", kOne | 0xC00, kBias, 1.0 + 2 * ulp},
      {"a carry into the exponent", 0xFFFF'FFFF'FFFF'FC00, kBias, 2.0},
      {"an unnormal reads as its value", kOne >> 1, kBias + 1, 1.0},
      {"the largest double", 0xFFFF'FFFF'FFFF'F800, kBias + 1023, std::numeric_limits<double>::max()},
      {"past the largest double", 0xFFFF'FFFF'FFFF'FC00, kBias + 1023, std::nullopt},
      {"far past it", kOne, kBias + 2000, std::nullopt},
      {"the smallest normal double", kOne, kBias - 1022, std::numeric_limits<double>::min()},
      {"a subnormal double", kOne, kBias - 1030, std::ldexp(1.0, -1030)},
      {"the smallest subnormal", kOne, kBias - 1074, std::numeric_limits<double>::denorm_min()},
      {"half the smallest subnormal, to even: zero", kOne, kBias - 1075, 0.0},
      {"above half the smallest subnormal", kOne | 1, kBias - 1075, std::numeric_limits<double>::denorm_min()},
      {"a subnormal rounding up to the smallest normal", 0xFFFF'FFFF'FFFF'FFFF, kBias - 1023,
       std::numeric_limits<double>::min()},
      {"an extended denormal is far below any double", kOne, 0, 0.0},
      {"minus zero keeps its sign", 0, 0x8000, -0.0},
      {"infinity", kOne, 0x7FFF, std::nullopt},
      {"a NaN", 0xC000'0000'0000'0000, 0xFFFF, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> value = FromExtended(c.mantissa, c.sign_exponent);
    // Stops the test on a mismatch, so that checking value alone is enough before both are
    // dereferenced below.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
      // Compares bit patterns because == holds 0.0 and -0.0 equal and would miss a lost sign.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(*c.expected));
    }
  }
}

TEST(CellNumbersTest, SpecialValuesAreErrorsAndEveryValueANumberIsFinite) {
  // With the exponent word 0xFFFF the mantissa's top byte picks the meaning: C0 is ERR, D0 is NA,
  // and E0 gives ERR here.
  const auto extended = [](std::uint64_t mantissa, std::uint16_t sign_exponent) {
    const std::string bytes = Extended(mantissa, sign_exponent);
    return ExtendedValue(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  };
  EXPECT_EQ(extended(0xC000'0000'0000'0000, 0xFFFF), CellValue(CellError::Err));
  EXPECT_EQ(extended(0xD000'0000'0000'0000, 0xFFFF), CellValue(CellError::NotAvailable));
  EXPECT_EQ(extended(0xE000'0000'0000'0000, 0xFFFF), CellValue(CellError::Err));  // a text follows
  EXPECT_EQ(extended(kOne, 0x7FFF), CellValue(CellError::Err));
  EXPECT_EQ(extended(kOne, kBias + 5000), CellValue(CellError::Err));  // past the doubles
  EXPECT_EQ(extended(kOne, kBias + 3), CellValue(8.0));

  // The temporary string lives until the end of the full expression, so the pointer stays valid
  // throughout the call.
  const auto dos = [](double value) {
    return DoubleValue(reinterpret_cast<const std::uint8_t*>(std::string(reinterpret_cast<char*>(&value), 8).data()));
  };
  EXPECT_EQ(dos(std::numeric_limits<double>::infinity()), CellValue(CellError::Err));
  // The sign of the infinity matters: positive is ERR, negative is NA.
  EXPECT_EQ(dos(-std::numeric_limits<double>::infinity()), CellValue(CellError::NotAvailable));
  EXPECT_EQ(dos(std::numeric_limits<double>::quiet_NaN()), CellValue(CellError::Err));
  // A subnormal is still an ordinary number and must not be flushed to zero.
  EXPECT_EQ(dos(-1e-310), CellValue(-1e-310));
}

TEST(CellNumbersTest, SmallAndPackedNumbersAreTheNearestDoubleToTheirDecimal) {
  // An even word is a signed integer doubled: 0xFFFE is -2 / 2 = -1. In an odd word the upper 12
  // bits are a signed multiplier and bits 1 to 3 choose the scale: 0x0035 is 3 with scale 2, a
  // division by 20, so 0.15; 0xFFF9 is -1 with scale 4, so -1 / 2000.
  const struct {
    std::uint16_t word;
    double expected;
  } small[] = {
      {0x0000, 0},       {0x0002, 1},      {0xFFFE, -1},       {0x7FFE, 16383},       {0x8000, -16384},
      {0x0011, 5000},    {0x0013, 500},    {0x0035, 0.15},     {0x0017, 0.005},       {0xFFF9, -0.0005},
      {0x001B, 0.00005}, {0x001D, 0.0625}, {0x001F, 0.015625}, {0x7FF5, 2047 / 20.0},
  };
  // The comparison is exact, so a division cannot be swapped for a rounded factor: 3 * 0.05 gives
  // 0.15000000000000002, not 0.15.
  for (const auto& c : small) EXPECT_EQ(SmallNumber(c.word), c.expected) << std::hex << c.word;
  // From the .123 sample: 0x15875FC0 is A:C2 (POP90 of Hokkaido), 0x0005DC34 is A:F2.
  EXPECT_EQ(PackedNumber(0x1587'5FC0), 5643647.0);
  // The low six bits are 0x34: exponent 4, 0x10 for dividing, 0x20 for negative. The rest is 6000,
  // so -6000 / 10^4.
  EXPECT_EQ(PackedNumber(0x0005'DC34), -0.6);
  EXPECT_EQ(PackedNumber((123u << 6) | 0x10 | 2), 1.23);
  // Without 0x10 the power of ten multiplies: 7 * 10^3.
  EXPECT_EQ(PackedNumber((7u << 6) | 3), 7000.0);
  // The largest 26-bit multiplier with the largest exponent, 15.
  EXPECT_EQ(PackedNumber((0x3FF'FFFFu << 6) | 0x10 | 15), 67108863e-15);
}

}  // namespace
}  // namespace wks
