// Test helper: a message text with its line breaks and non-ASCII bytes
// spelled out, so that failures show exactly which bytes differ.
#pragma once

#include <cstdio>
#include <string>

inline std::string Visible(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
