#include "preproc/line_utilities.h"

#include <algorithm>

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

namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNamePart(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_'; }

// The end of a "$" name assigned to ("$x = ..."), which the grammar reads
// as a name rather than as the start of a $...$ text, or `at` when the "$"
// at `at` opens a text. `runEnd` is set to the end of the run of "$" that
// begins at `at`: where no name begins at `at`, none begins at a later "$"
// of the same run either, since each is followed by the same text.
size_t DollarNameEnd(const std::string& text, size_t at, size_t& runEnd) {
  size_t i = at;
  while (i < text.size() && text[i] == '$') ++i;
  runEnd = i;
  if (i >= text.size() || !IsNameStart(text[i])) return at;
  while (i < text.size() && IsNamePart(text[i])) ++i;
  const size_t end = i;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  if (i < text.size() && text[i] == '=' && (i + 1 >= text.size() || text[i + 1] != '=')) return end;
  return at;
}

}  // namespace

void KeepWrappedCommentsWhole(std::string& statement, const std::vector<SWrappedComment>& wrapped) {
  if (wrapped.empty()) return;
  enum class EState { kCode, kQuoted, kText, kBlockComment };
  EState state = EState::kCode;
  size_t noNameBefore = 0;  // the "$" before it are known to open texts
  size_t next = 0;  // the first wrapped comment not yet reached
  size_t i = 0;
  const size_t size = statement.size();
  while (i < size) {
    while (next < wrapped.size() && wrapped[next].offset < i) ++next;
    if (next < wrapped.size() && wrapped[next].offset == i &&
        (state == EState::kCode || state == EState::kBlockComment)) {
      const SWrappedComment& comment = wrapped[next++];
      const size_t end = std::min(comment.offset + comment.length, size);
      // The commented line lies between the two markers.
      for (size_t j = comment.offset + 2; j + 3 < end; ++j) {
        if (statement[j] == '*' && statement[j + 1] == '/') statement[j + 1] = ' ';
      }
      i = end;
      state = EState::kCode;
      continue;
    }
    const char c = statement[i];
    const char following = i + 1 < size ? statement[i + 1] : '\0';
    switch (state) {
      case EState::kCode:
        if (c == '"') {
          state = EState::kQuoted;
        } else if (c == '$') {
          if (i >= noNameBefore) {
            size_t runEnd = i;
            const size_t nameEnd = DollarNameEnd(statement, i, runEnd);
            if (nameEnd != i) {
              i = nameEnd;
              continue;
            }
            noNameBefore = runEnd;
          }
          state = EState::kText;
        } else if (c == '/' && following == '*') {
          state = EState::kBlockComment;
          i += 2;
          continue;
        } else if (c == '/' && following == '/') {
          // The rest of the statement is comment: nothing more to keep.
          return;
        }
        break;
      case EState::kQuoted:
        if (c == '"') state = EState::kCode;
        break;
      case EState::kText:
        if (c == '$') state = EState::kCode;
        break;
      case EState::kBlockComment:
        if (c == '*' && following == '/') {
          state = EState::kCode;
          i += 2;
          continue;
        }
        break;
    }
    ++i;
  }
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
