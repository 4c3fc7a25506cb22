// Expansion of the [Macros] section: one macro call per line.
#pragma once

#include <string>
#include <vector>

#include "preproc/source_position.h"

// Expands every call line with the macro table, appends the resulting
// statements to `expanded` (one macro-expansion-log entry per line) and
// writes the macro output file, also when nothing was expanded. A line that
// no macro matches and that holds an ASCII letter or digit is application
// error 44. `origin` is the position of the section's first line.
int ExpandMacroCallLines(const std::vector<std::string>& calls, std::vector<std::string>& expanded,
                         SLineOrigin origin);
