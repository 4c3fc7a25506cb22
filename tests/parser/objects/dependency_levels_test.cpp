#include "parser/objects/dependency_levels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/messages.h"
#include "parser/objects/object_placement.h"

namespace {

// The plain test the level search replaces: the new edge closes a cycle
// when the object is reachable from the dependent through the dependents
// lists, or is the dependent itself.
bool ReachesByWalk(const SProgramObject* from, const SProgramObject* target) {
  std::vector<const SProgramObject*> stack{from};
  std::vector<const SProgramObject*> seen{from};
  while (!stack.empty()) {
    const SProgramObject* object = stack.back();
    stack.pop_back();
    if (object == target) return true;
    for (const SProgramObject* next : object->dependents) {
      bool met = false;
      for (const SProgramObject* s : seen) met = met || s == next;
      if (!met) {
        seen.push_back(next);
        stack.push_back(next);
      }
    }
  }
  return false;
}

bool Contains(const CObjectList& list, const SProgramObject* object) {
  for (const SProgramObject* entry : list) {
    if (entry == object) return true;
  }
  return false;
}

// Offers the edge and checks the answer and the list against the walk.
void OfferEdge(SProgramObject* object, SProgramObject* dependent) {
  const bool known = Contains(object->dependents, dependent);
  const bool cycle = object == dependent || (!known && ReachesByWalk(dependent, object));
  const CObjectList before = object->dependents;
  bool refused = false;
  try {
    CheckRecursion(object, dependent);
  } catch (const NMeldungen::CWarnung& w) {
    EXPECT_EQ(w.code, 7);
    refused = true;
  }
  ASSERT_EQ(refused, cycle);
  CObjectList after = before;
  if (!cycle && !known) after.push_back(dependent);
  ASSERT_EQ(object->dependents, after);
}

struct SGraph {
  std::vector<SProgramObject> objects;
  explicit SGraph(std::size_t n) : objects(n) {}
  SProgramObject* at(std::size_t i) { return &objects[i]; }
};

}  // namespace

// Edges offered in every order over graphs of many shapes, many of them
// long enough for the search among one level to stop at its bound: every
// answer is that of the walk through the dependents lists, and only edges
// taken in are in the lists.
TEST(DependencyLevels, EveryAnswerIsThatOfTheWalk) {
  std::mt19937 random(62);
  for (int round = 0; round < 60; ++round) {
    const std::size_t n = 20 + random() % 180;
    SGraph graph(n);
    const int shape = round % 4;
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    // A chain along which most edges point one way, offered backwards,
    // forwards or mixed, then random edges that close cycles or do not.
    for (std::size_t i = 0; i + 1 < n; ++i) edges.emplace_back(i, i + 1);
    if (shape == 0) std::reverse(edges.begin(), edges.end());
    if (shape == 2) std::shuffle(edges.begin(), edges.end(), random);
    const std::size_t extra = 3 * n;
    for (std::size_t k = 0; k < extra; ++k) {
      std::size_t a = random() % n;
      std::size_t b = random() % n;
      // Mostly edges that agree with the chain, some against it.
      if (shape != 3 && a > b && random() % 8 != 0) std::swap(a, b);
      edges.emplace_back(a, b);
    }
    if (shape == 3) std::shuffle(edges.begin(), edges.end(), random);
    for (const auto& edge : edges) OfferEdge(graph.at(edge.first), graph.at(edge.second));
  }
}

// A deep object that many new objects depend on, and many objects used
// before they are fed from it: the broom and the chain written backwards.
TEST(DependencyLevels, BroomAndBackwardChain) {
  const std::size_t n = 600;
  SGraph graph(3 * n);
  for (std::size_t i = 0; i + 1 < n; ++i) OfferEdge(graph.at(i), graph.at(i + 1));
  for (std::size_t i = n; i < 2 * n; ++i) {
    OfferEdge(graph.at(i), graph.at(i + 1 < 2 * n ? i + 1 : 0));
    OfferEdge(graph.at(n - 1), graph.at(i));
  }
  for (std::size_t i = 3 * n - 1; i > 2 * n; --i) {
    OfferEdge(graph.at(i - 1), graph.at(i));
    OfferEdge(graph.at(i), graph.at(n / 2));
  }
  OfferEdge(graph.at(n - 1), graph.at(2 * n));
  OfferEdge(graph.at(n / 2 + 1), graph.at(2 * n + 1));
}
