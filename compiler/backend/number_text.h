// Number notations of the output records and table rows. Written by hand:
// they run several times for every object of the program file.
#pragma once

#include <string>

// Lower-case hexadecimal, at least four digits ("002a").
inline std::string Hex4(unsigned long value) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* p = end;
  int digits = 0;
  do {
    *--p = "0123456789abcdef"[value & 0xF];
    value >>= 4;
    ++digits;
  } while (value != 0 || digits < 4);
  return std::string(p, end);
}

// Decimal, at least five digits ("02563").
inline std::string Dec5(unsigned value) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* p = end;
  int digits = 0;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
    ++digits;
  } while (value != 0 || digits < 5);
  return std::string(p, end);
}
