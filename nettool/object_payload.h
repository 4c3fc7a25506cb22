// The payload word of -v and -o: hexadecimal pairs, "float16:" or "float32:".
#pragma once

#include <cstdint>

namespace NKelnet {

// Room for the longest payload: a word of 254 characters gives 127 bytes, padded.
constexpr int kMaxObjectPayload = 128;

enum EPayloadResult {
  ePayloadOk,
  ePayloadInvalid,     // odd length and no float form: the command is not recognised
  ePayloadOutOfRange   // float16 value that no KNX float can hold
};

// Converts the payload word into bytes, zero-padded to a multiple of 4, and
// sets length to their number.
EPayloadResult ParseObjectPayload(const char* text, uint8_t bytes[kMaxObjectPayload], int& length);

}  // namespace NKelnet
