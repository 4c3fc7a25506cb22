// The list of predefined variables for Kelbench.
#pragma once

#include <string>
#include <vector>

// Writes workDir + fileName: four header lines, then NAME, tab, VALUE for
// each NAME=VALUE entry; announces the file. An entry without both parts is
// internal error 122; a file that cannot be written ends the run with 8.
int WritePredefinedVariableList(const std::string& fileName,
                                const std::vector<std::string>& entries);
