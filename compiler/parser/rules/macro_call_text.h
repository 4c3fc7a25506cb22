// The text of a macro call inside a statement, as the expander receives it.
#pragma once

#include <string>

#include "parser/grammar/grammar.h"

// The call `node` (rule 5) exactly as it stands in the statement being
// compiled (gCompiledStatement): its name, then from its "(" to its closing
// parenthesis, arguments with their own parentheses, operators and blanks
// (blanks between the name and "(" are left out: the statement grammar
// takes them, the expander would not). The comments that the grammar found
// inside the call are left out, as if they were not written: the expander
// would cut an argument at a "," or ")" inside one, and copy it into the
// macro's lines. Exactly their characters go; a blank is put in only where
// the characters on both sides would otherwise form one token (a/* c */b
// gives a b, a/* c */+1 gives a+1). Where the call cannot be found in that
// text, its canonical FormatExpressionText (which has no comments either).
std::string MacroCallText(const ParseTreeNode& node);
