/*
 * Table-driven checks of three line helpers, each case printing its input on failure: brace
 * counting, wrapping of comment-only lines, and in-place trimming.
 */
#include "preproc/line_utilities.h"

#include <gtest/gtest.h>

// Opening braces count +1 and closing −1, except inside quotes, where a quote left open hides the
// rest, and on lines whose first non-blank text is "//".
TEST(LineUtilities, CountBraceBalance) {
  struct Case {
    const char* line;
    int32_t balance;
  } cases[] = {
      {"if a then {", 1},
      {"} else {", 0},
      {"}}", -2},
      {"// x {", 0},
      {"  \t// }", 0},
      {"a = 1 // {", 1},          // not a comment line
      {"x = \"{\"", 0},          // quoted
      {"x = \"a\" {", 1},
      {"x = \"{", 0},            // quote left open
      {"\"}\" } \"{\" {", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountBraceBalance(c.line), c.balance) << c.line;
}

TEST(LineUtilities, WrapLineComment) {
  struct Case {
    const char* line;
    const char* wrapped;
  } cases[] = {
      {"  // note", "/*  // note*/"},
      {"a = 1 // note", "a = 1 // note"},
      {"// a */ b", "/*// a */ b*/"},
      {"\t//", "/*\t//*/"},
      {"x / / y", "x / / y"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLineComment(c.line), c.wrapped) << c.line;
}

// The byte 0xA0 is kept; \v, \f, \r and \n are trimmed.
TEST(LineUtilities, TrimWhitespace) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"\tabc  ", "abc"}, {"a b", "a b"}, {"   ", ""}, {"", ""}, {"\v\f\r\nx\r\n", "x"}, {"\xA0x\xA0", "\xA0x\xA0"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    TrimWhitespace(text);
    EXPECT_EQ(text, c.trimmed) << c.text;
  }
}
