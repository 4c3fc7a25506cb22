// The number of every program object: its position in the object list.
#pragma once

#include <unordered_map>

#include "parser/program_object.h"

extern std::unordered_map<const SProgramObject*, unsigned> gObjectNumberMap;

// Rebuilds gObjectNumberMap from the positions in `objects`.
void NumberObjects(const ProgramObjectVector& objects);
