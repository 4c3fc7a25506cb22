// Expansion of one call of one macro.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preproc/macro_definitions.h"

// Numbers the renamed macro locals; each successful expansion adds one per
// local of its macro. Never reset.
extern int64_t gMacroExpansionCounter;

// Splits the arguments of a call text; `called` tells whether the text calls
// `name`. A second piece that is not "(" is NMeldungen::CMakroError 42.
std::vector<std::string> SplitMacroCall(const std::string& name, const std::string& text, bool& called);

// The body of `macro` with parameters replaced by the call's arguments and
// locals renamed; empty when `text` is no call of the macro. Errors 42 and
// 43 (wrong argument count) are thrown as NMeldungen::CMakroError, and so
// is 29 when the lines would pass the bound of expanded text
// (preproc/expansion_budget.h); the lines count towards it.
std::vector<std::string> ExpandMacroCall(const SMacroDefinition& macro, const std::string& text);

// A call text cut once into what every macro of the table is compared with.
struct SMacroCallText {
  std::string name;        // the first piece without leading blanks and tabs
  bool openMissing = false;  // a second piece that is not "(": error 42 with any macro
  std::vector<std::string> arguments;
};
SMacroCallText CutMacroCall(const std::string& text);

// The macro of `table` that the call names, or null: the one macro whose
// name is the call's first piece. A call whose second piece is not "(" is
// error 42 naming the first macro of the table, as trying the macros in
// table order finds it; with an empty table it names none and is no call.
const SMacroDefinition* FindCalledMacro(const MacroTable& table, const SMacroCallText& call,
                                        const std::string& text);

// ExpandMacroCall for a call already cut and found to name `macro`.
std::vector<std::string> ExpandCalledMacro(const SMacroDefinition& macro, const SMacroCallText& call,
                                           const std::string& text);
