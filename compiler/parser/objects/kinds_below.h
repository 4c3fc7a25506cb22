// What lies below an object through its inputs, kept as the input edges are
// made: each object carries the set of tracked kinds (the functions the if
// statement refuses in or gathers from a branch) that it reaches through its
// inputs, so the branch checks read one word instead of walking everything
// below every statement. An object passes its kind up once, when it becomes
// an input; the tracked kinds are only ever given to a new call object
// before it is placed.
#pragma once

#include <cstdint>

#include "parser/objects/program_object.h"

// The bit of a tracked kind in SProgramObject::kindsBelow; 0 for any other
// kind.
std::uint32_t TrackedKindBit(int kind);

// Appends `input` to object's inputs and passes what `input` is and reaches
// on to `object` and everything above it. Every input edge of the statement
// compiler must be made here.
void AppendInput(SProgramObject* object, SProgramObject* input);

// Whether `object` or anything reachable from it through its inputs has
// kind `kind` (SProgramObject::DependsOnKind), read from the tracked kinds;
// a kind that is not tracked is searched for.
bool ReachesKind(const SProgramObject& object, int kind);

// Gives the entries of object's list of the objects it is an input of back
// to their store (when the object goes, or the graph is built).
void ForgetInputOf(SProgramObject& object);

// Gives the store's memory back when no object holds such a list any more
// (the graph is built).
void ReleaseInputOfStore();

// Takes the kinds of `bits` from the gathering walk's skips
// (object_placement.cpp) of `object` and of every object above it (through
// the input-of lists) that holds them: the skips through the object no
// longer hold. A skip depends on every object it passes having one input
// that leads to its kind; where one of them gets another way to the kind (a
// new input that reaches it, or an input that comes to reach it),
// AppendInput takes the kind from the skips through it.
void DropSkipsThrough(SProgramObject& object, std::uint32_t bits);
