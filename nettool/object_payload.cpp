// Conversion of the object payload word.
#include "object_payload.h"

#include "kelnet.h"
#include "knx_float.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace NKelnet {

namespace {

const char kFloat16Prefix[] = "float16:";
const char kFloat32Prefix[] = "float32:";
constexpr size_t kPrefixLength = sizeof kFloat16Prefix - 1;

bool HasFloatForm(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, kPrefixLength) == 0 && text[kPrefixLength] != '\0';
}

// Single precision of a double, rounded to nearest; beyond the largest float
// (and its half step) the result is an infinity, as IEEE narrowing gives.
float NarrowToFloat(double value) {
  if (std::isnan(value)) return std::copysign(std::numeric_limits<float>::quiet_NaN(), float(std::signbit(value) ? -1 : 1));
  const double limit = double(FLT_MAX) + std::ldexp(1.0, FLT_MAX_EXP - FLT_MANT_DIG - 1);
  const float infinity = std::numeric_limits<float>::infinity();
  if (std::fabs(value) >= limit) return value > 0 ? infinity : -infinity;
  if (std::fabs(value) > double(FLT_MAX)) return value > 0 ? FLT_MAX : -FLT_MAX;
  return float(value);
}

}  // namespace

EPayloadResult ParseObjectPayload(const char* text, uint8_t bytes[kMaxObjectPayload], int& length) {
  std::memset(bytes, 0, kMaxObjectPayload);
  length = 0;
  if (HasFloatForm(text, kFloat16Prefix)) {
    uint16_t knxFloat = 0;
    if (ifnFloat32ToFloat16(NarrowToFloat(std::strtod(text + kPrefixLength, nullptr)), &knxFloat) != 0) {
      return ePayloadOutOfRange;
    }
    PutWord16(bytes, knxFloat);
    length = 4;
    return ePayloadOk;
  }
  if (HasFloatForm(text, kFloat32Prefix)) {
    const float value = NarrowToFloat(std::strtod(text + kPrefixLength, nullptr));
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutWord32(bytes, bits);
    length = 4;
    return ePayloadOk;
  }
  const size_t textLength = std::strlen(text);
  if (textLength % 2 != 0 || textLength / 2 > size_t(kMaxObjectPayload)) return ePayloadInvalid;
  // Each pair alone by the strtoul rules: conversion stops at the first
  // character they do not take, and a pair without a digit gives 0.
  for (size_t i = 0; i < textLength; i += 2) {
    const char pair[3] = {text[i], text[i + 1], '\0'};
    bytes[i / 2] = uint8_t(std::strtoul(pair, nullptr, 16));
  }
  length = int((textLength / 2 + 3) / 4 * 4);
  return ePayloadOk;
}

}  // namespace NKelnet
