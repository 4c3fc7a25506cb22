// Attaching a compiled object to the object its value feeds, and the cycle
// check that guards every dependency edge.
#pragma once

#include <cstdint>
#include <vector>

#include "parser/objects/program_object.h"

// Whether placement gives an object of this kind the if object of its
// branch as gate. Slow functions, the address kinds, input() objects,
// constants, group addresses and variables never take one; the fold of
// aliases (FoldSourceObjects) keeps to the same rule.
bool KindTakesGate(int kind);

// Attaches objects[childIndex] to objects[parentIndex]: as an input
// (asInput), under the gate objects[gateIndex] where the child's kind takes
// one, as a trigger of the parent (notifyParent), with the parent in its
// branch list (recordOwner) and as a dependent of the parent (notifyChild),
// in this order. `targetIndex` is not used. A refused dependency ends the
// placement with the NMeldungen::CWarnung of CheckRecursion; what was done
// before it stays.
void PlaceObject(ProgramObjectVector& objects, int childIndex, int parentIndex, bool asInput, bool notifyParent,
                 bool notifyChild, int targetIndex, bool recordOwner, int gateIndex);

// Makes `dependent` a dependent of `object` (once). An edge that would close
// a cycle of dependencies is taken out again and refused with
// NMeldungen::CWarnung 7 "Rekursion". Every dependency edge must be made
// here: the check knows the edges it made, not ones added behind its back.
void CheckRecursion(SProgramObject* object, SProgramObject* dependent);

// Ends the building of the object graph: drops what the cycle check and
// the tracked kinds keep only to take in further edges (the level sources,
// the lists of the objects each object is an input of, the sets beside long
// dependents lists), which the phases after the statement compiler never
// read, so that they do not stand beside the optimiser's tables at the
// peak. `objects` holds every object placed. No edge may be made after it.
void EndGraphBuilding(const ProgramObjectVector& objects);

// Appends to `list` every object of kind `kind` reachable from `object`
// through the inputs (the object before its inputs, once per path), except
// `excluded`, whose inputs are still visited.
void CollectObjectsOfKind(SProgramObject* object, int kind, std::vector<SProgramObject*>& list,
                          SProgramObject* excluded);

// The same objects as CollectObjectsOfKind in the order of their first
// entry there, each once: what a caller that makes each listed object a
// dependent gets from the list. Objects visited under `mark` (NewWalkMark)
// are not entered again, so calls that share a mark continue one walk, and
// a walk costs what it visits once, where the walk once per path grows with
// the number of paths (two inputs that share their inputs, level after
// level, double them at each level).
void CollectObjectsOfKindOnce(SProgramObject* object, int kind, std::vector<SProgramObject*>& list,
                              SProgramObject* excluded, std::uint64_t mark);
