// The two drivers of macro calls: the [Macros] section (one call per line)
// and a call inside a program statement.
#pragma once

#include <string>
#include <vector>

#include "preproc/source_position.h"

// Nested macro calls inside statements deeper than this end the run with
// macro error 84 (a macro that calls itself).
constexpr int kMaxMacroFunctionNesting = 32;

// Expands every call line with every macro of the macro table, appends the
// resulting statements to `expanded` (one macro-expansion-log entry per
// line) and writes the macro output file, also when nothing was expanded. A
// line that no macro matches and that holds an ASCII letter or digit is
// application error 44. `origin` is the position of the section's first line.
int ExpandMacroCallLines(const std::vector<std::string>& calls, std::vector<std::string>& expanded,
                         SLineOrigin origin);

// Expands `text` with the first macro of the table that matches: appends
// its lines to `expanded` (and to the log), sets `valueIndex` to its value
// line and returns true; false when no macro matches. A macro error is
// reported at origin.line + 1 and ends the run.
bool ExpandMacrosInLine(const std::string& text, std::vector<std::string>& expanded, const SLineOrigin& origin,
                        int& valueIndex);
