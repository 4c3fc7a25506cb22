/*
 * Parsing helpers for the element actions. They split a bracketed list, resolve a word through a
 * table or as a small decimal number, and read hexadecimal. They also locate fields of the record
 * being built so its element id can be read back.
 */
#include "web/web_arguments.h"

#include <cctype>
#include <cstdio>

#include "core/error_exits.h"
#include "web/web_records.h"

namespace {

constexpr unsigned kLargestWordNumber = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<std::string> SplitWebArgumentList(const std::string& list) {
  std::vector<std::string> arguments;
  std::string::size_type start = 0;
  // The "<=" lets the piece after the last comma be taken; "a,,b," gives "a" and "b".
  while (start <= list.size()) {
    std::string::size_type comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    if (comma > start) arguments.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return arguments;
}

std::string LowerCaseWebText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool ResolveWebWordValue(const std::string& word, const WebNumberMap& table, unsigned& value) {
  auto entry = table.find(word);
  if (entry != table.end()) {
    value = static_cast<unsigned>(entry->second);
    return true;
  }
  // Whole text: an optional "+" (as the value conversion takes it), then
  // decimal digits only.
  std::string::size_type i = !word.empty() && word[0] == '+' ? 1 : 0;
  if (i == word.size()) return false;
  unsigned number = 0;
  for (; i < word.size(); ++i) {
    if (!IsDigit(word[i])) return false;
    number = number * 10 + static_cast<unsigned>(word[i] - '0');
    // The limit is checked after each digit, so the number never overflows: "0255" passes and
    // "256" fails.
    if (number > kLargestWordNumber) return false;
  }
  value = number;
  return true;
}

bool ParseWebHex(const std::string& digits, unsigned& value) {
  if (digits.empty() || digits.size() > 8) return false;
  unsigned number = 0;
  for (char c : digits) {
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (IsDigit(static_cast<char>(lower))) {
      number = number * 16 + static_cast<unsigned>(lower - '0');
    } else if (lower >= 'a' && lower <= 'f') {
      number = number * 16 + static_cast<unsigned>(lower - 'a' + 10);
    } else {
      return false;
    }
  }
  value = number;
  return true;
}

// Used by ElementIdOfRecord with a whole third field and by ReadWebRecordHeadId with two digits.
unsigned ReadWebRecordId(std::string::size_type position, std::string::size_type count) {
  const std::string& record = CurrentWebRecord();
  unsigned id = 0;
  // The bounds are tested before substr, so substr is never given a start past the end.
  if (position > record.size() || record.size() - position < count ||
      !ParseWebHex(record.substr(position, count), id)) {
    InternalError(kExitInternalWebCodeGenerator139);
  }
  return id;
}

std::string::size_type WebRecordFieldStart(int field) {
  const std::string& record = CurrentWebRecord();
  std::string::size_type start = 0;
  // Each step moves just past the next ":"; for "W05:S:0a", field 2 starts at 6.
  for (int k = 0; k < field; ++k) {
    start = record.find(':', start);
    if (start == std::string::npos) InternalError(kExitInternalWebCodeGenerator139);
    ++start;
  }
  return start;
}

unsigned ReadWebRecordHeadId() { return ReadWebRecordId(WebRecordFieldStart(2), 2); }

std::string FormatWebHex(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%x", value);
  return buffer;
}
