// The passes that finish the object list after the optimiser.
#pragma once

#include "parser/objects/program_object.h"

// Gives untyped group addresses the default type of their bit length and
// untyped input() objects the type of the address they read.
void FillMissingDataTypes(ProgramObjectVector& objects);

// Removes every alias object (one with a source): whatever referred to it now
// refers to the end of its source chain, which also takes over its dependents
// and gate. A source of a kind that placement never gates (KindTakesGate)
// takes no gate, and the alias's gate drops the alias from its dependents
// instead of gaining the source. Renumbers the list.
void FoldSourceObjects(ProgramObjectVector& objects);
