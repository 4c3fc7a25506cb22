// The optimiser: puts the compiled objects into the order in which the
// Kelbox executes them and gives every object its number.
#pragma once

#include "parser/objects/program_object.h"

// Exit code when the objects cannot be ordered (their dependents form a
// cycle, or the ordering does not settle).
constexpr int kExitInternalObjectOrder = 125;

// Reorders `objects` in place: afterc/delayc become after/delay, address-like
// objects lose their gates, every object stands before its dependents, event
// objects leave their inputs' dependents, action objects stand directly
// before their last dependent, the web code, group-address and telegram
// blocks are gathered behind the imported objects, and the objects that run
// last go to the end. Adjusts the three block counts and leaves
// gObjectNumberMap holding every object's position.
void OptimizeProgram(ProgramObjectVector& objects);
