// The debug, event-log and assignment tables that Kelbench reads.
#pragma once

#include "core/output_file.h"
#include "parser/objects/program_object.h"

// One row per variable and input() object: name, tab, object number.
int WriteDebugTable(const ProgramObjectVector& objects, COutputFile& file);
// One row per object with an expression text, then the six event sources.
int WriteEventLogTable(const ProgramObjectVector& objects, COutputFile& file);
// The entries of the input() objects, joined without separator.
int WriteAssignmentTable(const ProgramObjectVector& objects, COutputFile& file);
