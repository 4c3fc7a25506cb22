/*
 * Defines the one number map and fills it from list positions. An object's number is stored in the
 * object itself, so reading it first checks the stamp.
 */
#include "backend/object_numbers.h"

#include <stdexcept>

CObjectNumbers gObjectNumberMap;

unsigned CObjectNumbers::at(const SProgramObject* o) const {
  if (count(o) == 0) throw std::out_of_range("CObjectNumbers::at");
  return o->number;
}

void NumberObjects(const ProgramObjectVector& objects) {
  gObjectNumberMap.clear();
  for (size_t i = 0; i < objects.size(); ++i) {
    // Null entries get no number but still move the positions on.
    if (objects[i] != nullptr) gObjectNumberMap[objects[i]] = static_cast<unsigned>(i);
  }
}
