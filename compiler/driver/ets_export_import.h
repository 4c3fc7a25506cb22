// Import of the ETS group-address export (ESF): one group-address object per
// address line, registered under its quoted name, with one internal
// statement per address queued in gImportDefinitions.
#pragma once

#include <string>
#include <vector>

#include "backend/address_table.h"
#include "parser/objects/program_object.h"

// Imports every address line of `lines` (the export as the preprocessor
// delivered it): appends its object to `objects` and to `rows`, enters it in
// gImportedAddresses and queues "$x_<bit length>=<name>". Other lines are
// passed over. A duplicate name ends the run with status 3, a line of four
// or five fields with internal error 101.
void ImportEsfExport(const std::vector<std::string>& lines, ProgramObjectVector& objects, AddressTableRows& rows);

// Makes `object` the group address described by `fields` (main group,
// middle group, address, name, type, priority, ...) and registers it.
void ImportEtsAddress(SProgramObject& object, const std::vector<std::string>& fields);
