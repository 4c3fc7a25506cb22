// The number of every program object: its position in the object list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "parser/objects/program_object.h"

// The numbers of the objects of one numbering, kept in the objects
// themselves: an object is in the map while its numberStamp is the map's
// current stamp, so clearing the map touches no object. There is one such
// map, gObjectNumberMap: the stamps are its own.
class CObjectNumbers {
 public:
  // Forgets every number.
  void clear() {
    // 0 is the stamp of objects never numbered: it is skipped.
    if (++stamp_ == 0) stamp_ = 1;
    size_ = 0;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t count(const SProgramObject* o) const { return o != nullptr && o->numberStamp == stamp_ ? 1 : 0; }
  // The number of `o`, which must be in the map (std::out_of_range otherwise).
  unsigned at(const SProgramObject* o) const;
  // The number of `o`, entered as 0 when it has none yet.
  unsigned& operator[](SProgramObject* o) {
    if (o->numberStamp != stamp_) {
      o->numberStamp = stamp_;
      o->number = 0;
      ++size_;
    }
    return o->number;
  }

 private:
  std::uint32_t stamp_ = 1;  // objects start with stamp 0: in no map
  std::size_t size_ = 0;
};

extern CObjectNumbers gObjectNumberMap;

// Rebuilds gObjectNumberMap from the positions in `objects`: an object that
// stands in the list twice has its last position.
void NumberObjects(const ProgramObjectVector& objects);
