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

// Searches back from `from` through the edges within its level, marking what
// it meets with `mark`: finds `target`, finishes, or stops at the bound.
ESearch SearchSources(SProgramObject* from, const SProgramObject* target, std::uint64_t mark) {
  const std::size_t bound = SearchBound();
  std::size_t edges = 0;
  std::vector<SProgramObject*>& stack = Stack();
  stack.assign(1, from);
  from->levelSearchMark = mark;
  while (!stack.empty()) {
    SProgramObject* object = stack.back();
    stack.pop_back();
    for (SProgramObject* source : object->levelSources) {
      if (source == target) return ESearch::kFound;
      if (++edges >= bound) return ESearch::kStopped;
      if (source->levelSearchMark != mark) {
        source->levelSearchMark = mark;
        stack.push_back(source);
      }
    }
  }
  return ESearch::kFinished;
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
  const std::uint64_t mark = ++gSearchMark;
  std::uint32_t level = object->dependencyLevel;
  switch (SearchSources(object, dependent, mark)) {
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
