// The Kelbox program file: web records, configuration records and one block
// of records per program object.
#pragma once

#include <string>
#include <vector>

#include "core/output_file.h"
#include "parser/objects/program_object.h"

// Writes the web records between two empty lines; nothing for an empty list.
int WriteWebServerRecords(const std::vector<std::string>& records, COutputFile& file);

// Writes the configuration records and the object blocks, then prints the
// controller's memory usage. More objects than SSettings::maxObjects is
// application error 29.
int WriteProgramRecords(const ProgramObjectVector& objects, COutputFile& file);
