// The macro-expansion log: one entry per line that a macro expansion produced.
#pragma once

#include <string>
#include <vector>

#include "preproc/source_position.h"

// Appended to by the macro expanders, never shortened. Entry j of the [Macros]
// expansion belongs to the program-section line with origin line -j-1.
extern std::vector<std::string> gMacroExpansionLog;

// A copy of entry -line-1; a line of 0 or more, or one beyond the log, ends
// the run with internal error 132.
std::string GetMacroExpansionLogEntry(int line);

// Entry j: the position of the [Macros] call that produced line j of the
// [Macros] expansion. Filled beside the log by the [Macros] driver only.
extern std::vector<SLineOrigin> gMacroExpansionCallOrigins;

// The position of the [Macros] call behind the line with origin line `line`
// (negative); null when the line has none.
const SLineOrigin* FindMacroExpansionCallOrigin(int line);
