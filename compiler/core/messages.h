// Message exceptions: plain records {translated text; code}, thrown by value.
// None derives from std::exception, so main's handler for standard
// exceptions never sees them.
#pragma once

#include <cstdint>
#include <string>

namespace NMeldungen {

struct CSyntaxError {
  CSyntaxError(const std::string& text, int32_t code) : text(text), code(code) {}
  std::string text;
  int32_t code;
};

struct CRuntimeError {
  CRuntimeError(const std::string& text, int32_t code) : text(text), code(code) {}
  std::string text;
  int32_t code;
};

struct CWarnung {
  CWarnung(const std::string& text, int32_t code) : text(text), code(code) {}
  std::string text;
  int32_t code;
};

struct CMakroError {
  CMakroError(const std::string& text, int32_t code, int32_t line)
      : text(text), code(code), line(line) {}
  std::string text;
  int32_t code;
  int32_t line;  // 0-based index of the offending line, 0 where unknown
};

}  // namespace NMeldungen
