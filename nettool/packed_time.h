// The packed 32-bit time stamp of object values, telegram records and the
// date commands: year-2000 (31..26), month-1 (25..22), day (21..17),
// hour (16..12), minute (11..6), second (5..0).
#pragma once

#include <cstdint>

namespace NKelnet {

struct SPackedTime {
  int year;    // two digits after 20
  int month;   // the field plus 1
  int day;
  int hour;
  int minute;
  int second;
};

// Unpacks the big-endian time stamp at bytes.
SPackedTime UnpackTime(const uint8_t* bytes);

}  // namespace NKelnet
