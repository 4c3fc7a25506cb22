// The macro-expansion log: one entry per line that a macro expansion produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "preproc/source_position.h"

struct SMacroDefinition;

// Entry j of the [Macros] expansion belongs to the program-section line with
// origin line -j-1. An entry of an expansion is kept as the macro, its body
// line and the line it gave, and made into its text only when a message
// shows it: the names in the text (the macro's, its library's, the file of
// the [Macros] call) would otherwise be copied once for every line the
// macros make.
class CMacroExpansionLog {
 public:
  CMacroExpansionLog() = default;
  CMacroExpansionLog& operator=(std::initializer_list<std::string> texts);

  // An entry given as its whole text.
  void push_back(std::string text);
  // The entry of result line k of `macro`, which is `result`; `callOrigin`
  // indexes gMacroExpansionCallOrigins for a line of the [Macros] expansion
  // (its text then ends with the call's line and file), -1 for a line of a
  // macro called in a statement. Ends the run with internal error 131 where
  // the macro has no body line k.
  void AddExpansion(const SMacroDefinition& macro, std::size_t k, std::string result, int64_t callOrigin);

  // The text of entry i: "Makro: "NAME" in Zeile [n] in FILE", a line end
  // and a tab, the body line, " ==>  ", the result line, and for a line of
  // the [Macros] expansion " in Zeile [n] in der Datei "FILE"".
  std::string operator[](std::size_t i) const;
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  struct SEntry {
    const SMacroDefinition* macro = nullptr;  // null: `text` is the whole entry
    std::size_t bodyLine = 0;
    int64_t callOrigin = -1;
    std::string text;  // the result line, or the whole entry
  };
  std::vector<SEntry> entries_;
};

// Appended to by the macro expanders, never shortened.
extern CMacroExpansionLog gMacroExpansionLog;

// A copy of entry -line-1; a line of 0 or more, or one beyond the log, ends
// the run with internal error 132.
std::string GetMacroExpansionLogEntry(int line);

// Entry j: the position of the [Macros] call that produced line j of the
// [Macros] expansion. Filled beside the log by the [Macros] driver only.
extern std::vector<SLineOrigin> gMacroExpansionCallOrigins;

// The position of the [Macros] call behind the line with origin line `line`
// (negative); null when the line has none.
const SLineOrigin* FindMacroExpansionCallOrigin(int line);
