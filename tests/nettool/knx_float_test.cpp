// KNX 2-byte float: encoding with its range check and rounding, and decoding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "knx_float.h"
#include "packed_time.h"

namespace {

TEST(KnxFloat, EncodesAndDecodesTheTable) {
  struct Case {
    float value;
    uint16_t encoded;
    int32_t decodedTimes100;
  } cases[] = {
    {21.5f, 0x0C33, 2150},
    {100.0f, 0x1CE2, 10000},
    {-1.0f, 0x879C, -100},
    {0.0f, 0x0000, 0},
    {20.48f, 0x07FF, 2047},        // just below 20.48 in single precision, truncated
    {20.51f, 0x0C02, 2052},        // a tie, away from zero
    {-20.51f, 0x8BFE, -2052},
    {40.95f, 0x0FFF, 4094},        // mantissa 2047 is not rounded up
    {-671088.64f, 0xF800, -67108864},
    {21.0f, 0x0C1A, 2100},
    {0.29f, 0x001C, 28},           // exponent 0 truncates
    {-20.48f, 0x8001, -2047},      // truncated toward zero
    {-0.5f, 0x87CE, -50},
    {670760.0f, 0x7FFF, 67076096},
  };
  for (const Case& c : cases) {
    uint16_t result = 0xABCD;
    EXPECT_EQ(NKelnet::ifnFloat32ToFloat16(c.value, &result), 0) << c.value;
    EXPECT_EQ(result, c.encoded) << c.value;
    EXPECT_EQ(NKelnet::ifnFloat16ToInt32x100(c.encoded), c.decodedTimes100) << c.value;
  }
}

TEST(KnxFloat, OutOfRangeLeavesTheResultUntouched) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float value : {670761.0f, -671089.0f, 1e30f, -1e30f, inf, -inf, std::nanf("")}) {
    uint16_t result = 0xABCD;
    EXPECT_EQ(NKelnet::ifnFloat32ToFloat16(value, &result), -1) << value;
    EXPECT_EQ(result, 0xABCD) << value;
  }
}

TEST(KnxFloat, EveryEncodingDecodesWithinOneStep) {
  // Half a step of rounding plus the truncation to hundredths; a mantissa of
  // 2047 truncates by up to one step.
  for (int centi = -200000; centi <= 200000; centi += 7) {
    float value = float(centi) / 100.0f;
    uint16_t result = 0;
    ASSERT_EQ(NKelnet::ifnFloat32ToFloat16(value, &result), 0);
    int exponent = (result >> 11) & 0xF;
    double step = std::ldexp(1.0, exponent);
    double error = std::fabs(double(NKelnet::ifnFloat16ToInt32x100(result)) - double(value) * 100.0);
    EXPECT_LT(error, step + 1.0) << value;
  }
}

TEST(PackedTime, UnpacksTheFields) {
  const uint8_t bytes[4] = {0x30, 0xC8, 0xA9, 0xC5};
  NKelnet::SPackedTime time = NKelnet::UnpackTime(bytes);
  EXPECT_EQ(time.year, 12);
  EXPECT_EQ(time.month, 4);
  EXPECT_EQ(time.day, 4);
  EXPECT_EQ(time.hour, 10);
  EXPECT_EQ(time.minute, 39);
  EXPECT_EQ(time.second, 5);
}

}  // namespace
