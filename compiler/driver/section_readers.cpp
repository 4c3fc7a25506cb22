/*
 * Reads sections of the configuration-line list that FindSection locates. The single-value readers
 * return the first line that the given comment test rejects. The list readers append lines, and
 * the Macros and WebServer readers then report the section's start line from gSectionStartLines.
 */
#include "driver/section_readers.h"

#include "driver/section_line_forms.h"
#include "driver/section_map.h"

namespace {

using LineTest = bool (*)(const std::string&);

// Scans the range in order. An absent section and a section holding only comment lines both give
// an empty string, so a caller cannot tell them apart.
std::string FirstContentLine(ESection section, LineTest isComment) {
  const SSectionRange* range = FindSection(section);
  if (!range) return std::string();
  for (std::size_t i = 0; i < range->size(); ++i) {
    if (!isComment((*range)[i])) return (*range)[i];
  }
  return std::string();
}

// `indexes`, when given, receives the position of each appended line in the
// configuration-line list.
bool AppendContentLines(ESection section, LineTest isComment, std::vector<std::string>& out,
                        std::vector<std::size_t>* indexes = nullptr) {
  const SSectionRange* range = FindSection(section);
  if (!range) return false;
  for (std::size_t i = 0; i < range->size(); ++i) {
    // A null test keeps every line, which is how the WebServer reader keeps its comment lines too.
    if (isComment && isComment((*range)[i])) continue;
    out.push_back((*range)[i]);
    // range->first is the range's offset in the configuration-line list, so first + i is the
    // line's absolute index.
    if (indexes) indexes->push_back(range->first + i);
  }
  return true;
}

// Looked up by the section's name rather than by its enum value.
int StartLine(ESection section) { return gSectionStartLines[SectionName(section)]; }

}  // namespace

std::string ReadSectionShowEtsAddresses() {
  return FirstContentLine(kSectionShowEtsAddresses, IsLineCommentLine);
}

std::string ReadSectionOutput() { return FirstContentLine(kSectionOutput, IsLeadingCommentLine); }

std::string ReadSectionEtsEsf() { return FirstContentLine(kSectionEtsEsf, IsLeadingCommentLine); }

int ReadSectionMacroLibs(std::vector<std::string>& names) {
  // The appended lines are not counted: 1 only says the section exists, even when it holds nothing
  // but comments.
  return AppendContentLines(kSectionMacroLibs, IsLeadingCommentLine, names) ? 1 : 0;
}

int ReadSectionMacros(std::vector<std::string>& calls, std::vector<std::size_t>* callLines) {
  if (!AppendContentLines(kSectionMacros, IsLeadingCommentLine, calls, callLines)) return 0;
  return StartLine(kSectionMacros);
}

int ReadSectionWebServer(std::vector<std::string>& lines) {
  if (!AppendContentLines(kSectionWebServer, nullptr, lines)) return 0;
  return StartLine(kSectionWebServer);
}
