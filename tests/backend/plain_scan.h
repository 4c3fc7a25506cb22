// The swap scan of the object order as plainly written, the oracle of the
// order's tests and fuzz harness: from the front, an object whose first
// dependent stands before it swaps with it, and the scan goes on behind the
// place it took. A dependent outside the list counts as place 0.
#pragma once

#include <algorithm>
#include <vector>

#include "backend/dependency_order.h"

inline std::vector<int> PlainScan(const std::vector<std::vector<int>>& dependents) {
  const int n = static_cast<int>(dependents.size());
  std::vector<int> at(n);
  std::vector<int> pos(n);
  for (int i = 0; i < n; ++i) at[i] = pos[i] = i;
  for (int i = 0; i < n; ++i) {
    int first = n;
    for (int d : dependents[at[i]]) first = std::min(first, d == kOutsideList ? 0 : pos[d]);
    if (first < i) {
      const int moving = at[i];
      const int displaced = at[first];
      at[i] = displaced;
      at[first] = moving;
      pos[moving] = first;
      pos[displaced] = i;
      i = first;
    }
  }
  return at;
}
