// The [InitGA] section: group addresses whose values the Kelbox reads from
// the bus when it starts.
#pragma once

#include "parser/objects/program_object.h"

// Sets the initial-read flag of the first group-address object named by
// each entry of [InitGA]. A line that is no address entry, or an address
// that names no group-address object, ends the run with application
// error 86; every line is read before any address is looked up.
void ReadSectionInitGa(ProgramObjectVector& objects);
