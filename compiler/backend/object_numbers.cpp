#include "backend/object_numbers.h"

std::unordered_map<const SProgramObject*, unsigned> gObjectNumberMap;

void NumberObjects(const ProgramObjectVector& objects) {
  gObjectNumberMap.clear();
  for (size_t i = 0; i < objects.size(); ++i) {
    gObjectNumberMap[objects[i]] = static_cast<unsigned>(i);
  }
}
