// The address table: one row per imported group address for Kelbench,
// sorted by the columns of SSettings::addressTableSort.
#pragma once

#include <string>
#include <vector>

#include "parser/objects/program_object.h"

// The imported group-address objects in the order of the export's lines.
// They are kept as objects, not as positions, because the object list is
// reordered and folded between the two writes of the table.
using AddressTableRows = std::vector<SProgramObject*>;

// Writes workDir + fileName: the header and one row per object of `rows`,
// sorted stably by each column of SSettings::addressTableSort in turn
// (ascending for c > 0, descending for c < 0; 0 and +-9 have no key and
// are skipped). Announces the file; a file that cannot be created ends the
// run with status 8. Returns 1.
int WriteAddressTable(const AddressTableRows& rows, const std::string& fileName);
