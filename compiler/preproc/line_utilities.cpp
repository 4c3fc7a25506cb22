#include "preproc/line_utilities.h"

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLineComment(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  return i != std::string::npos && line.compare(i, 2, "//") == 0;
}

std::string WrapLineComment(const std::string& line) {
  if (IsLineComment(line)) return "/*" + line + "*/";
  return line;
}

int32_t CountBraceBalance(const std::string& line) {
  if (IsLineComment(line)) return 0;
  int32_t balance = 0;
  bool inQuotes = false;
  for (char c : line) {
    if (inQuotes) {
      if (c == '"') inQuotes = false;
    } else if (c == '{') {
      ++balance;
    } else if (c == '}') {
      --balance;
    } else if (c == '"') {
      inQuotes = true;
    }
  }
  return balance;
}

void TrimWhitespace(std::string& text) {
  size_t first = 0;
  while (first < text.size() && IsWhiteSpace(text[first])) ++first;
  text.erase(0, first);
  size_t end = text.size();
  while (end > 0 && IsWhiteSpace(text[end - 1])) --end;
  text.erase(end);
}
