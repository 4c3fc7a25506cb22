// Small text helpers of the preprocessor and the macro and web-section code.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

// True when `line` is blanks and tabs, then "//", then anything.
bool IsLineComment(const std::string& line);

// "/*" + line + "*/" for a "//" comment line, else the line unchanged.
std::string WrapLineComment(const std::string& line);

// Where a wrapped "//" comment line stands in a joined statement: `length`
// characters from `offset` on, "/*" and "*/" included.
struct SWrappedComment {
  size_t offset = 0;
  size_t length = 0;
};

// Keeps each wrapped comment of `statement` one comment: where the grammar
// reads it as a comment (it begins where the statement is code or inside a
// block comment), every "*/" inside the commented line has its "/" turned
// into a blank, so that the comment ends only at its own "*/". A wrapped
// line inside a quoted text ("..." or $...$) or after a "//" comment is
// left as written. Lengths never change. `wrapped` is in statement order.
void KeepWrappedCommentsWhole(std::string& statement, const std::vector<SWrappedComment>& wrapped);

// Opening minus closing curly braces outside double-quoted stretches; 0 for a
// "//" comment line. A quote left open ends with the line.
int32_t CountBraceBalance(const std::string& line);

// Removes white space (C locale isspace) at both ends of `text`.
void TrimWhitespace(std::string& text);

// isspace of the C locale on a byte; bytes with the high bit set are none.
bool IsWhiteSpace(char c);
