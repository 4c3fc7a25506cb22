// Positions of program objects in the object list, found through a position
// hint kept in each object instead of a scan of the list, so that every
// lookup of a named object stays cheap however long the program is.
#pragma once

#include <cstddef>

#include "parser/objects/program_object.h"

// The position of `object` in `objects`; objects.size() when it is not
// there. Objects appended since the last call get their hint on the way; a
// hint that no longer matches the list (objects removed, reordered or
// exchanged behind its back) makes every hint be written again.
std::size_t ObjectPosition(const ProgramObjectVector& objects, const SProgramObject* object);

// Tells the index that the entries at positions a and b of `objects` have
// just exchanged places.
void NoteObjectsExchanged(const ProgramObjectVector& objects, std::size_t a, std::size_t b);

// Tells the index that the entry at position `erased` of `objects`, holding
// `object`, has just been erased, the entries behind it moving one place to
// the front. Costs the number of entries behind it, as the erasing does.
void NoteObjectErased(const ProgramObjectVector& objects, std::size_t erased, const SProgramObject* object);
