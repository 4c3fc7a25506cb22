// The two drivers of macro calls: the [Macros] section (one call per line)
// and a call inside a program statement.
#pragma once

#include <string>
#include <vector>

#include "preproc/source_position.h"

// Macro calls inside statements nest this deep; one more level ends the
// run with macro error 84 (a macro that calls itself), as one more level of
// #include ends it with error 80.
constexpr int kMaxMacroFunctionNesting = 32;

// Expansions of macro functions open at the moment: the statement compiler
// counts one up while it compiles the lines of a call and down after them;
// main sets 0 before the program section.
extern int gMacroFunctionExpansions;

// Expands every call line with every macro of the macro table, appends the
// resulting statements to `expanded` (one macro-expansion-log entry per
// line) and writes the macro output file, also when nothing was expanded. A
// line that no macro matches and that holds an ASCII letter or digit is
// application error 44. `callOrigins` holds the position of each call line;
// an error in a call names its line, and so does the log entry of every line
// it expanded to.
int ExpandMacroCallLines(const std::vector<std::string>& calls, std::vector<std::string>& expanded,
                         const std::vector<SLineOrigin>& callOrigins);
// The same for call lines that stand one after the other from `origin` on.
int ExpandMacroCallLines(const std::vector<std::string>& calls, std::vector<std::string>& expanded,
                         SLineOrigin origin);

// Expands `text` with the first macro of the table that matches: appends
// its lines to `expanded` (and to the log), sets `valueIndex` to its value
// line and returns true; false when no macro matches. A macro error is
// reported at origin.line + 1 and ends the run.
bool ExpandMacrosInLine(const std::string& text, std::vector<std::string>& expanded, const SLineOrigin& origin,
                        int& valueIndex);
