// The KNX 2-byte float: value = 0.01 * M * 2^E, 12-bit two's-complement
// mantissa M (sign in bit 15, low bits in 10..0) and 4-bit exponent E (14..11).
#pragma once

#include <cstdint>

namespace NKelnet {

// Encodes value into *result: 0 when written, -1 when the value is out of
// range (NaN and infinities included); *result is then left untouched.
// Rounds to the nearest value, ties away from zero, except that a positive
// mantissa of 2047 is truncated instead of overflowing into the exponent.
int ifnFloat32ToFloat16(float value, uint16_t* result);

// The value times 100 of the KNX float in the low 16 bits of knxFloat.
int32_t ifnFloat16ToInt32x100(int knxFloat);

}  // namespace NKelnet
