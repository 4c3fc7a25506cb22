// KNX 2-byte float encoding and decoding.
#include "knx_float.h"

namespace NKelnet {

namespace {

constexpr double kLowestTimes100 = -2048.0 * 32768.0;   // -671088.64
constexpr double kHighestTimes100 = 2047.0 * 32768.0;   // 670760.96

// floor(n / 2^shift), without shifting a negative value.
int32_t FloorShift(int32_t n, int shift) {
  if (n >= 0) return n >> shift;
  return -((-(n + 1)) >> shift) - 1;
}

uint16_t Pack(bool negative, int exponent, int32_t mantissa) {
  return uint16_t((negative ? 0x8000u : 0u) | uint32_t(exponent) << 11 | (uint32_t(mantissa) & 0x7FFu));
}

}  // namespace

int ifnFloat32ToFloat16(float value, uint16_t* result) {
  const double times100 = double(value) * 100.0;
  // Written so that NaN fails the check too.
  if (!(times100 >= kLowestTimes100 && times100 <= kHighestTimes100)) return -1;
  const int32_t n = int32_t(times100);  // toward zero

  if (n >= -2048 && n <= 2047) {
    *result = Pack(n < 0, 0, n);
    return 0;
  }
  int exponent = 1;
  int32_t mantissa = FloorShift(n, exponent);
  while (mantissa < -2048 || mantissa > 2047) mantissa = FloorShift(n, ++exponent);

  uint16_t packed = Pack(n < 0, exponent, mantissa);
  // The bits the shift dropped decide the rounding.
  const int32_t rest = n - ifnFloat16ToInt32x100(packed);
  const int32_t half = int32_t(1) << (exponent - 1);
  if (n > 0 ? (mantissa != 2047 && rest >= half) : rest > half) ++packed;
  *result = packed;
  return 0;
}

int32_t ifnFloat16ToInt32x100(int knxFloat) {
  const int exponent = (knxFloat >> 11) & 0xF;
  int32_t mantissa = knxFloat & 0x7FF;
  if (knxFloat & 0x8000) mantissa -= 2048;
  return mantissa * (int32_t(1) << exponent);
}

}  // namespace NKelnet
