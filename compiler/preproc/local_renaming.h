// Renaming of the locals of a macro in the lines of one expansion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preproc/macro_definitions.h"

// The new name of local `index` of `macro` in the expansion whose locals are
// numbered from `counter` on: "__" + macro name + "_" + (counter + index) +
// "__" + the local without its final "@".
std::string RenamedLocal(const SMacroDefinition& macro, const std::string& local, int64_t number);

// Replaces the locals of `macro` in `lines`, local after local in the order
// of the ":var" lines: every occurrence of the local's text anywhere in a
// line, the leftmost first, as if the search started again at the line's
// start after each replacement, so that a replacement that forms a new
// occurrence with the text after it is replaced too (the local x@ in x@@
// gives __M_0____M_0__x). Where the new name holds the local's text itself,
// the search goes on after the new name instead. The work is linear in the
// lines and what they grow to. `room` is what the lines may grow by in all;
// false when they would grow by more (the lines are then left incomplete).
bool RenameMacroLocals(const SMacroDefinition& macro, int64_t counter, std::vector<std::string>& lines,
                       uint64_t room);
