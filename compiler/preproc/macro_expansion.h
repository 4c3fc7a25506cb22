// Expansion of one call of one macro.
#pragma once

#include <string>
#include <vector>

#include "preproc/macro_definitions.h"

// Numbers the renamed macro locals; each successful expansion adds one per
// local of its macro. Never reset.
extern int gMacroExpansionCounter;

// Splits the arguments of a call text; `called` tells whether the text calls
// `name`. A second piece that is not "(" is NMeldungen::CMakroError 42.
std::vector<std::string> SplitMacroCall(const std::string& name, const std::string& text, bool& called);

// The body of `macro` with parameters replaced by the call's arguments and
// locals renamed; empty when `text` is no call of the macro. Errors 42 and
// 43 (wrong argument count) are thrown as NMeldungen::CMakroError.
std::vector<std::string> ExpandMacroCall(const SMacroDefinition& macro, const std::string& text);
