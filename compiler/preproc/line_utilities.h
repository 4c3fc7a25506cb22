// Small text helpers of the preprocessor and the macro and web-section code.
#pragma once

#include <cstdint>
#include <string>

// True when `line` is blanks and tabs, then "//", then anything.
bool IsLineComment(const std::string& line);

// "/*" + line + "*/" for a "//" comment line, else the line unchanged.
std::string WrapLineComment(const std::string& line);

// Opening minus closing curly braces outside double-quoted stretches; 0 for a
// "//" comment line. A quote left open ends with the line.
int32_t CountBraceBalance(const std::string& line);

// Removes white space (C locale isspace) at both ends of `text`.
void TrimWhitespace(std::string& text);

// isspace of the C locale on a byte; bytes with the high bit set are none.
bool IsWhiteSpace(char c);
