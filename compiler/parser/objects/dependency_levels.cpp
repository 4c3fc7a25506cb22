#include "parser/objects/dependency_levels.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "parser/objects/link_lists.h"

namespace {

std::uint64_t gSearchMark = 0;
std::size_t gEdgesTakenIn = 0;

// Edges a search among one level may follow before the dependent's level
// is raised instead: the square root of the edges taken in.
std::size_t SearchBound() {
  const auto root = static_cast<std::size_t>(std::sqrt(static_cast<double>(gEdgesTakenIn)));
  return root < 1 ? 1 : root;
}

// The lists of SProgramObject::levelSources.
CLinkLists& Sources() {
  static CLinkLists sources;
  return sources;
}

void AddSource(SProgramObject* object, SProgramObject* source) {
  object->levelSources = Sources().Add(object->levelSources, source);
}

void ClearSources(SProgramObject* object) { object->levelSources = Sources().Clear(object->levelSources); }

enum class ESearch { kFinished, kFound, kStopped };

std::vector<SProgramObject*>& Stack() {
  static std::vector<SProgramObject*> stack;
  return stack;
}

// Searches back from `object` through the edges within its level, marking
// what it meets with `mark`: finds `dependent`, finishes, or stops at the
// bound. When both stand at one level it searches forward from `dependent`
// too, one edge in turn on each side, marking with `mark + 1`: a path from
// the dependent to the object stays within the level, so a forward search
// that finishes without meeting the object or a node marked from it settles
// that there is none. For a new assignment the forward side is short (the
// target's few dependents) while the backward one may run to its bound.
ESearch SearchWithinLevel(SProgramObject* object, SProgramObject* dependent, std::uint64_t mark) {
  const std::size_t bound = SearchBound();
  const std::uint32_t level = object->dependencyLevel;
  const std::uint64_t forwardMark = mark + 1;
  // The backward side: objects whose sources are still to read, and the
  // position in the list being read.
  static std::vector<SProgramObject*> backStack;
  std::uint32_t backAt = CLinkLists::kEnd;
  std::size_t backEdges = 0;
  backStack.assign(1, object);
  object->levelSearchMark = mark;
  // The forward side: objects whose dependents are still to read, and the
  // one being read with the index of its next dependent.
  static std::vector<SProgramObject*> forwardStack;
  SProgramObject* forwardObject = nullptr;
  std::size_t forwardNext = 0;
  std::size_t forwardEdges = 0;
  forwardStack.clear();
  const bool twoWay = dependent->dependencyLevel == level;
  if (twoWay) {
    forwardStack.push_back(dependent);
    dependent->levelSearchMark = forwardMark;
  }
  for (;;) {
    // One edge backward.
    if (backAt == CLinkLists::kEnd) {
      if (backStack.empty()) return ESearch::kFinished;
      backAt = backStack.back()->levelSources;
      backStack.pop_back();
    } else {
      const CLinkLists& sources = Sources();
      SProgramObject* source = sources.Object(backAt);
      backAt = sources.Next(backAt);
      if (source == dependent || source->levelSearchMark == forwardMark) return ESearch::kFound;
      if (++backEdges >= bound) return ESearch::kStopped;
      if (source->levelSearchMark != mark) {
        source->levelSearchMark = mark;
        backStack.push_back(source);
      }
    }
    if (!twoWay || forwardEdges >= bound) continue;
    // One edge forward, within the level.
    if (forwardObject == nullptr || forwardNext == forwardObject->dependents.size()) {
      if (forwardStack.empty()) return ESearch::kFinished;
      forwardObject = forwardStack.back();
      forwardStack.pop_back();
      forwardNext = 0;
    } else {
      SProgramObject* to = forwardObject->dependents[forwardNext++];
      ++forwardEdges;
      if (to == nullptr || to->dependencyLevel != level) continue;
      if (to == object || to->levelSearchMark == mark) return ESearch::kFound;
      if (to->levelSearchMark != forwardMark) {
        to->levelSearchMark = forwardMark;
        forwardStack.push_back(to);
      }
    }
  }
}

// Raises `start` to `level` and everything after it that stands lower, so
// that no edge falls in level. True when the walk meets `object` or an
// object marked by the search back from it: `start` then reaches `object`.
// The walk goes on to its end even then, so the levels stay valid.
bool RaiseAfter(SProgramObject* start, std::uint32_t level, const SProgramObject* object, std::uint64_t mark) {
  bool meets = false;
  start->dependencyLevel = level;
  ClearSources(start);
  std::vector<SProgramObject*>& stack = Stack();
  stack.assign(1, start);
  while (!stack.empty()) {
    SProgramObject* from = stack.back();
    stack.pop_back();
    for (SProgramObject* to : from->dependents) {
      if (to == nullptr) continue;
      if (to == object || to->levelSearchMark == mark) meets = true;
      if (to->dependencyLevel == from->dependencyLevel) {
        AddSource(to, from);
      } else if (to->dependencyLevel < from->dependencyLevel) {
        to->dependencyLevel = from->dependencyLevel;
        ClearSources(to);
        AddSource(to, from);
        stack.push_back(to);
      }
    }
  }
  return meets;
}

bool TakeIn(SProgramObject* object, SProgramObject* dependent) {
  if (object->dependencyLevel == dependent->dependencyLevel) AddSource(dependent, object);
  ++gEdgesTakenIn;
  return false;
}

}  // namespace

bool EdgeClosesCycle(SProgramObject* object, SProgramObject* dependent, bool known) {
  if (object == dependent) return true;
  // The graph has no cycle: an edge already in it closes none.
  if (known) return false;
  // Levels never fall along a path, so the dependent cannot lead back.
  if (object->dependencyLevel < dependent->dependencyLevel) return TakeIn(object, dependent);
  // A dependent without dependents leads nowhere; it may stand at any level.
  if (dependent->dependents.empty()) {
    if (dependent->dependencyLevel < object->dependencyLevel) {
      dependent->dependencyLevel = object->dependencyLevel;
      ClearSources(dependent);
    }
    return TakeIn(object, dependent);
  }
  const std::uint64_t mark = gSearchMark += 2;
  std::uint32_t level = object->dependencyLevel;
  switch (SearchWithinLevel(object, dependent, mark)) {
    case ESearch::kFound:
      return true;
    case ESearch::kFinished:
      // Every path from the dependent back to the object would run within
      // this level, through what the search met.
      if (dependent->dependencyLevel == level) return TakeIn(object, dependent);
      break;
    case ESearch::kStopped:
      ++level;
      break;
  }
  if (RaiseAfter(dependent, level, object, mark)) return true;
  return TakeIn(object, dependent);
}

void ForgetLevelSources(SProgramObject& object) {
  if (object.levelSources != CLinkLists::kEnd) ClearSources(&object);
}

void ReleaseLevelSourceStore() { Sources().ReleaseIfUnused(); }
