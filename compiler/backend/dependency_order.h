// The dependent-first order of the program objects: the order that the
// swap scan reaches, in which every object stands before its dependents.
#pragma once

#include <vector>

// A dependent that is not in the list; its number counts as 0.
constexpr int kOutsideList = -1;

// `dependents[id]` holds the ids of the dependents of object `id` (up to the
// first null entry), an id being an object's position when the ordering
// starts. Returns the ids in the order that the swap scan settles on: from
// the front, an object whose first dependent stands before it swaps places
// with that dependent, and the scan goes on right behind the place it took.
// Ends with internal error kExitInternalObjectOrder when the dependents
// form a cycle or the swapping does not settle.
std::vector<int> OrderBeforeDependents(const std::vector<std::vector<int>>& dependents);
