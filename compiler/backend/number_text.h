// Number notations of the output records and table rows.
#pragma once

#include <cstdio>
#include <string>

// Lower-case hexadecimal, at least four digits ("002a").
inline std::string Hex4(unsigned long value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%04lx", value);
  return buffer;
}

// Decimal, at least five digits ("02563").
inline std::string Dec5(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%05u", value);
  return buffer;
}
