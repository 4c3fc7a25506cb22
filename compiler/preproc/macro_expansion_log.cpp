/*
 * Keeps the macro-expansion log and makes the text of its entries. An entry holds either its whole
 * text or a pointer to the macro, the body line and the result line, and operator[] builds the
 * message from these only when asked. The two free functions map a negative origin line to an
 * index into the log or into gMacroExpansionCallOrigins.
 */
#include "preproc/macro_expansion_log.h"

#include <utility>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "preproc/macro_definitions.h"

CMacroExpansionLog gMacroExpansionLog;
std::vector<SLineOrigin> gMacroExpansionCallOrigins;

namespace {

std::string InLine(int64_t lineNumber) {
  return gCatalog.TranslateMacro(" in Zeile [") + std::to_string(lineNumber) + "]";
}

}  // namespace

CMacroExpansionLog& CMacroExpansionLog::operator=(std::initializer_list<std::string> texts) {
  entries_.clear();
  for (const std::string& text : texts) push_back(text);
  return *this;
}

void CMacroExpansionLog::push_back(std::string text) {
  SEntry entry;
  entry.text = std::move(text);
  entries_.push_back(std::move(entry));
}

void CMacroExpansionLog::AddExpansion(const SMacroDefinition& macro, std::size_t k, std::string result,
                                      int64_t callOrigin) {
  // Checked here because operator[] indexes body and origins without checks. The entry keeps a
  // pointer, so the macro must stay where it is while the log holds it.
  if (k >= macro.body.size() || k >= macro.origins.size()) InternalError(kExitInternalMacroExpansion);
  SEntry entry;
  entry.macro = &macro;
  entry.bodyLine = k;
  entry.callOrigin = callOrigin;
  entry.text = std::move(result);
  entries_.push_back(std::move(entry));
}

// The body line's own line as stored (counted from 0) and the file that
// holds it; a line of the [Macros] expansion ends with the line of its call
// (counted from 1) and the call's file.
std::string CMacroExpansionLog::operator[](std::size_t i) const {
  // at() throws std::out_of_range for an index past the log.
  const SEntry& entry = entries_.at(i);
  if (entry.macro == nullptr) return entry.text;
  const SMacroDefinition& macro = *entry.macro;
  const SLineOrigin& origin = macro.origins[entry.bodyLine];
  std::string text = "Makro: \"" + macro.name + "\"" + InLine(origin.line) + " in " + origin.file.str() + "\n\t" +
                     macro.body[entry.bodyLine] + " ==>  " + entry.text;
  // A call origin outside gMacroExpansionCallOrigins leaves the call's line and file out, and
  // raises no error.
  if (entry.callOrigin >= 0 && static_cast<std::size_t>(entry.callOrigin) < gMacroExpansionCallOrigins.size()) {
    const SLineOrigin& call = gMacroExpansionCallOrigins[static_cast<std::size_t>(entry.callOrigin)];
    text += InLine(static_cast<int64_t>(call.line) + 1) + gCatalog.TranslateSyntax(" in der Datei \"") +
            call.file.str() + "\"";
  }
  return text;
}

std::string GetMacroExpansionLogEntry(int line) {
  // Origin line -1 is entry 0 and -3 is entry 2; a line of 0 or more gives a negative index.
  long index = -static_cast<long>(line) - 1;
  if (index < 0 || static_cast<size_t>(index) >= gMacroExpansionLog.size()) InternalError(132);
  return gMacroExpansionLog[static_cast<size_t>(index)];
}

const SLineOrigin* FindMacroExpansionCallOrigin(int line) {
  const long index = -static_cast<long>(line) - 1;
  if (index < 0 || static_cast<size_t>(index) >= gMacroExpansionCallOrigins.size()) return nullptr;
  return &gMacroExpansionCallOrigins[static_cast<size_t>(index)];
}
