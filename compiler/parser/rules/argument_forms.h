// The written form of the arguments of built-in calls.
#pragma once

#include "parser/grammar/grammar.h"

// Checks that argument `index` (from 0) of a call of `kind` is written in a
// form gArgumentTypeRules allows at that position (the list of the index,
// else that of -1; 0 in the list allows every form). A kind without rules
// allows everything. A form not allowed is NMeldungen::CSyntaxError 18; a
// kind with rules but no list for the index nor a default list is internal
// error 124.
void ParseDeclaredDataType(int kind, const ParseTreeNode& argument, int index);
