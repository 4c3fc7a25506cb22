#include "parser/objects/object_positions.h"

#include <algorithm>
#include <cstdint>

namespace {

// Which list the objects' position hints were last written for, and how many
// of its entries (from the front) have had their hint written.
struct SPositionIndex {
  const ProgramObjectVector* list = nullptr;
  std::size_t indexed = 0;

  static bool Matches(const ProgramObjectVector& objects, const SProgramObject* object) {
    const std::size_t position = object->listPosition;
    return position < objects.size() && objects[position] == object;
  }

  // Writes the hints of the entries appended since the last call; an object
  // listed twice keeps its first position.
  void CatchUp(const ProgramObjectVector& objects) {
    for (; indexed < objects.size(); ++indexed) {
      const SProgramObject* object = objects[indexed];
      if (object != nullptr && !Matches(objects, object)) object->listPosition = static_cast<std::uint32_t>(indexed);
    }
  }

  // Writes every hint again, the first position of an object listed twice
  // winning.
  void Restart(const ProgramObjectVector& objects) {
    list = &objects;
    for (std::size_t i = objects.size(); i-- > 0;) {
      if (objects[i] != nullptr) objects[i]->listPosition = static_cast<std::uint32_t>(i);
    }
    indexed = objects.size();
  }
};

SPositionIndex& Index() {
  static SPositionIndex index;
  return index;
}

}  // namespace

std::size_t ObjectPosition(const ProgramObjectVector& objects, const SProgramObject* object) {
  // A null entry carries no hint: the first one is searched for.
  if (object == nullptr) return static_cast<std::size_t>(std::find(objects.begin(), objects.end(), nullptr) - objects.begin());
  SPositionIndex& index = Index();
  if (index.list != &objects || index.indexed > objects.size()) index.Restart(objects);
  if (SPositionIndex::Matches(objects, object)) return object->listPosition;
  index.CatchUp(objects);
  if (SPositionIndex::Matches(objects, object)) return object->listPosition;
  // Missing or stale: the list changed in a way the index was not told of.
  index.Restart(objects);
  if (SPositionIndex::Matches(objects, object)) return object->listPosition;
  return objects.size();
}

void NoteObjectsExchanged(const ProgramObjectVector& objects, std::size_t a, std::size_t b) {
  SPositionIndex& index = Index();
  if (index.list != &objects || a >= index.indexed || b >= index.indexed) return;
  if (objects[a] != nullptr) objects[a]->listPosition = static_cast<std::uint32_t>(a);
  if (objects[b] != nullptr) objects[b]->listPosition = static_cast<std::uint32_t>(b);
}
