#include "driver/section_line_forms.h"

namespace {

bool BeginsWith(const std::string& line, std::size_t at, const char* text) {
  return line.compare(at, 2, text) == 0;
}

// Position just after the "*/" closing a block comment that begins the line,
// or npos when the line does not begin with a closed block comment.
std::size_t LeadingBlockCommentEnd(const std::string& line) {
  if (line.size() < 4 || !BeginsWith(line, 0, "/*")) return std::string::npos;
  std::size_t close = line.find("*/", 2);
  return close == std::string::npos ? close : close + 2;
}

bool OnlySpacesFrom(const std::string& line, std::size_t at) {
  return line.find_first_not_of(' ', at) == std::string::npos;
}

}  // namespace

bool IsLineCommentLine(const std::string& line) { return line.size() >= 2 && BeginsWith(line, 0, "//"); }

bool IsLeadingCommentLine(const std::string& line) {
  return IsLineCommentLine(line) || LeadingBlockCommentEnd(line) != std::string::npos;
}

bool IsFillerLine(const std::string& line) {
  if (OnlySpacesFrom(line, 0) || IsLineCommentLine(line)) return true;
  std::size_t rest = LeadingBlockCommentEnd(line);
  if (rest == std::string::npos) return false;
  return OnlySpacesFrom(line, rest) || (line.size() >= rest + 2 && BeginsWith(line, rest, "//"));
}
