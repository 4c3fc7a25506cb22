#include "parser/objects/dependency_levels.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::uint64_t gSearchMark = 0;
std::size_t gEdgesTakenIn = 0;

// Edges a search among one level may follow before the dependent's level
// is raised instead: the square root of the edges taken in.
std::size_t SearchBound() {
  const auto root = static_cast<std::size_t>(std::sqrt(static_cast<double>(gEdgesTakenIn)));
  return root < 1 ? 1 : root;
}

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
  struct SSide {
    std::vector<SProgramObject*> stack;
    SProgramObject* object = nullptr;
    std::size_t next = 0;
    std::size_t edges = 0;
  };
  static SSide back;
  static SSide forward;
  back.stack.assign(1, object);
  back.object = nullptr;
  back.edges = 0;
  object->levelSearchMark = mark;
  const bool twoWay = dependent->dependencyLevel == level;
  forward.stack.clear();
  forward.object = nullptr;
  forward.edges = 0;
  if (twoWay) {
    forward.stack.push_back(dependent);
    dependent->levelSearchMark = forwardMark;
  }
  for (;;) {
    // One edge backward.
    if (back.object == nullptr || back.next == back.object->levelSources.size()) {
      if (back.stack.empty()) return ESearch::kFinished;
      back.object = back.stack.back();
      back.stack.pop_back();
      back.next = 0;
    } else {
      SProgramObject* source = back.object->levelSources[back.next++];
      if (source == dependent || source->levelSearchMark == forwardMark) return ESearch::kFound;
      if (++back.edges >= bound) return ESearch::kStopped;
      if (source->levelSearchMark != mark) {
        source->levelSearchMark = mark;
        back.stack.push_back(source);
      }
    }
    if (!twoWay || forward.edges >= bound) continue;
    // One edge forward, within the level.
    if (forward.object == nullptr || forward.next == forward.object->dependents.size()) {
      if (forward.stack.empty()) return ESearch::kFinished;
      forward.object = forward.stack.back();
      forward.stack.pop_back();
      forward.next = 0;
    } else {
      SProgramObject* to = forward.object->dependents[forward.next++];
      ++forward.edges;
      if (to == nullptr || to->dependencyLevel != level) continue;
      if (to == object || to->levelSearchMark == mark) return ESearch::kFound;
      if (to->levelSearchMark != forwardMark) {
        to->levelSearchMark = forwardMark;
        forward.stack.push_back(to);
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
  start->levelSources.clear();
  std::vector<SProgramObject*>& stack = Stack();
  stack.assign(1, start);
  while (!stack.empty()) {
    SProgramObject* from = stack.back();
    stack.pop_back();
    for (SProgramObject* to : from->dependents) {
      if (to == nullptr) continue;
      if (to == object || to->levelSearchMark == mark) meets = true;
      if (to->dependencyLevel == from->dependencyLevel) {
        to->levelSources.push_back(from);
      } else if (to->dependencyLevel < from->dependencyLevel) {
        to->dependencyLevel = from->dependencyLevel;
        to->levelSources.assign(1, from);
        stack.push_back(to);
      }
    }
  }
  return meets;
}

bool TakeIn(SProgramObject* object, SProgramObject* dependent) {
  if (object->dependencyLevel == dependent->dependencyLevel) dependent->levelSources.push_back(object);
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
      dependent->levelSources.clear();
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
