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

void NoteObjectErased(const ProgramObjectVector& objects, std::size_t erased, const SProgramObject* object) {
  SPositionIndex& index = Index();
  if (index.list != &objects || erased >= index.indexed) return;
  if (index.indexed > objects.size() + 1) {
    // The list shrank behind the index's back before: the next lookup
    // writes every hint again.
    index.list = nullptr;
    return;
  }
  --index.indexed;
  // Every entry behind the erased one moved one place to the front: a hint
  // that named its old place names the new one. A hint that names another
  // place stays (an earlier first position, or a later one of an object
  // listed twice, which is met there). The erased object, when that was its
  // first position, is found at the next one, if it is listed again.
  const bool wasFirst = object != nullptr && object->listPosition == erased;
  if (wasFirst) object->listPosition = static_cast<std::uint32_t>(-1);
  for (std::size_t k = erased; k < index.indexed; ++k) {
    const SProgramObject* entry = objects[k];
    if (entry == nullptr) continue;
    if (entry->listPosition == k + 1 || (wasFirst && entry == object && object->listPosition > k)) {
      entry->listPosition = static_cast<std::uint32_t>(k);
    }
  }
}
