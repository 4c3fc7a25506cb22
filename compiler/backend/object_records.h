// One program object as text: its program-file records and its rows in the
// Kelbench tables.
#pragma once

#include <string>

#include "parser/objects/program_object.h"

enum EObjectFormat : int {
  kFormatAddressRow = 0,       // address table, one line without its end
  kFormatProgramRecords = 1,   // program file, each record after gLineEnd
  kFormatDebugRow = 2,         // debug table
  kFormatEventLogRow = 3,      // event-log table
  kFormatAssignmentEntry = 4,  // assignment table
};

// The text of `object` in `mode`; `number` is the object's own position in
// the list (written by the debug and event-log rows). Other objects are
// named by their numbers in gObjectNumberMap. Empty for objects that have no
// row in the mode, and for an unknown mode.
std::string FormatProgramObject(SProgramObject* object, EObjectFormat mode, unsigned number);

// One row of the address table, without its line end: name, bit length, data type,
// main group, middle group and ETS name, an empty field and the three parts
// of the bus address. The bit length and type come from the address's
// input() object when one was compiled. Missing ETS attributes are added
// to the object as empty texts.
std::string FormatAddressTableRow(SProgramObject& object);
