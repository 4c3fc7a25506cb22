// Unpacking of the packed time stamp.
#include "packed_time.h"

#include "kelnet.h"

namespace NKelnet {

// Each field is shifted down to bit 0 and masked to its width; the year, being the top six bits,
// needs no mask after the shift by 26.
SPackedTime UnpackTime(const uint8_t* bytes) {
  const uint32_t word = GetWord32(bytes);
  SPackedTime time;
  time.year = int(word >> 26);
  time.month = int((word >> 22) & 0xF) + 1;
  time.day = int((word >> 17) & 0x1F);
  time.hour = int((word >> 12) & 0x1F);
  time.minute = int((word >> 6) & 0x3F);
  time.second = int(word & 0x3F);
  return time;
}

}  // namespace NKelnet
