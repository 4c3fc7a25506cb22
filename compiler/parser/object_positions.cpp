#include "parser/object_positions.h"

#include <unordered_map>

namespace {

// The index of one object list: object -> position, covering the first
// `indexed` entries of the list it was built for.
struct SPositionIndex {
  const ProgramObjectVector* list = nullptr;
  std::unordered_map<const SProgramObject*, std::size_t> positions;
  std::size_t indexed = 0;

  void Restart(const ProgramObjectVector& objects) {
    list = &objects;
    positions.clear();
    indexed = 0;
  }

  // Indexes the entries appended since the last call; an object listed
  // twice keeps its first position.
  void CatchUp(const ProgramObjectVector& objects) {
    for (; indexed < objects.size(); ++indexed) {
      auto inserted = positions.emplace(objects[indexed], indexed);
      if (!inserted.second && !Matches(objects, inserted.first->second, objects[indexed])) {
        inserted.first->second = indexed;
      }
    }
  }

  static bool Matches(const ProgramObjectVector& objects, std::size_t position, const SProgramObject* object) {
    return position < objects.size() && objects[position] == object;
  }

  bool Find(const ProgramObjectVector& objects, const SProgramObject* object, std::size_t& position) const {
    auto it = positions.find(object);
    if (it == positions.end() || !Matches(objects, it->second, object)) return false;
    position = it->second;
    return true;
  }
};

SPositionIndex& Index() {
  static SPositionIndex index;
  return index;
}

}  // namespace

std::size_t ObjectPosition(const ProgramObjectVector& objects, const SProgramObject* object) {
  SPositionIndex& index = Index();
  if (index.list != &objects || index.indexed > objects.size()) index.Restart(objects);
  std::size_t position = 0;
  if (index.Find(objects, object, position)) return position;
  index.CatchUp(objects);
  if (index.Find(objects, object, position)) return position;
  // Missing or stale: the list changed in a way the index was not told of.
  index.Restart(objects);
  index.CatchUp(objects);
  if (index.Find(objects, object, position)) return position;
  return objects.size();
}

void NoteObjectsExchanged(const ProgramObjectVector& objects, std::size_t a, std::size_t b) {
  SPositionIndex& index = Index();
  if (index.list != &objects || a >= index.indexed || b >= index.indexed) return;
  index.positions[objects[a]] = a;
  index.positions[objects[b]] = b;
}
