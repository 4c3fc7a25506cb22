// The cycle test of the dependency edges, one edge at a time as they are
// made. Every object carries a level that never falls along an edge, so an
// edge to a higher level closes no cycle at once; otherwise a search among
// the objects of the edge's level, bounded by the square root of the edge
// count, settles it or raises the dependent's level, and a walk from the
// dependent raises what lies after it. Most edges cost a constant, all m
// edges together at most O(m^1.5).
#pragma once

#include "parser/objects/program_object.h"

// Whether the edge object -> dependent (dependent made a dependent of
// object) closes a cycle of dependencies together with the edges already
// taken in. The edge must not be in object's dependents yet (`known` false)
// or must already be one taken in (`known` true: it closes no cycle unless
// it is a loop). An edge that closes no cycle is taken in here; the caller
// appends it to the list. One that closes a cycle is not, and the levels
// stay valid for the graph without it.
bool EdgeClosesCycle(SProgramObject* object, SProgramObject* dependent, bool known);

// Gives the entries of object's list of same-level sources back to their
// store (when the object goes, or the graph is built).
void ForgetLevelSources(SProgramObject& object);

// Gives the store's memory back when no object holds a list of level
// sources any more (the graph is built).
void ReleaseLevelSourceStore();
