// Type check of the compiled object graph: every object's result type is
// inferred from its inputs through the signature table, untyped inputs take
// the type their position expects, and misfitting arguments are rejected.
#pragma once

#include <cstddef>

#include "parser/objects/program_object.h"

// Checks every object in list order; prints the first error in its frame
// and ends the process with its code.
void CheckProgramTypes(ProgramObjectVector& objects);

// Checks every object in list order, each again as part of every object
// that uses it; throws NMeldungen::CSyntaxError or NMeldungen::CRuntimeError
// on the first error. Returns the number of checks made.
std::size_t CheckListTypes(ProgramObjectVector& objects);

// Checks one object and, first, its inputs; throws NMeldungen::CSyntaxError
// or NMeldungen::CRuntimeError on the first error.
void CheckExpressionTypes(SProgramObject* object);
