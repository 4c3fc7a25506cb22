// The two files that show Kelbench what the macros produced: the macro
// output file (the [Macros] expansion) and the macro-function file (the
// lines that macro calls inside statements expanded to).
#pragma once

#include <string>
#include <vector>

// Lines of the macro calls inside statements, each expansion followed by
// its closing marker; filled while the statements are compiled.
extern std::vector<std::string> gExpandedFunctions;

// Writes workDir + SSettings::macroOutFile: three header lines, then each
// line after a line end; announces the file. A file that cannot be written
// ends the run with status 8, leaving an earlier file unchanged.
int WriteMacroOutFile(const std::vector<std::string>& lines);
// The same for SSettings::macroFuncOutFile with its own header.
int WriteMacroFuncOutFile(const std::vector<std::string>& lines);

// Appends a copy of `text` to gExpandedFunctions.
void AddExpandedFunction(const std::string& text);

// Writes the macro-function file when gExpandedFunctions is not empty;
// otherwise writes and prints nothing.
int WriteExpandedFunctions();
