#include "backend/dependency_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "backend/backend_test_support.h"
#include "backend/optimiser.h"

using namespace backend_test;

namespace {

using Links = std::vector<std::vector<int>>;

// The scan as plainly written: from the front, an object whose first
// dependent stands before it swaps with it, and the scan goes on behind the
// place it took. A dependent outside the list counts as place 0.
std::vector<int> PlainScan(const Links& dependents) {
  const int n = static_cast<int>(dependents.size());
  std::vector<int> at(n);
  std::vector<int> pos(n);
  for (int i = 0; i < n; ++i) at[i] = pos[i] = i;
  for (int i = 0; i < n; ++i) {
    int first = n;
    for (int d : dependents[at[i]]) first = std::min(first, d == kOutsideList ? 0 : pos[d]);
    if (first < i) {
      const int moving = at[i];
      const int displaced = at[first];
      at[i] = displaced;
      at[first] = moving;
      pos[moving] = first;
      pos[displaced] = i;
      i = first;
    }
  }
  return at;
}

// Acyclic links that follow a hidden rank: a dependent always has a higher
// rank. `chance(a, b)` is the chance of a link between ranks a and b.
template <typename Chance>
Links LinksByRank(std::mt19937& rng, const std::vector<int>& rank, Chance chance) {
  const int n = static_cast<int>(rank.size());
  std::uniform_real_distribution<double> unit(0, 1);
  Links links(n);
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      if (rank[a] < rank[b] && unit(rng) < chance(rank[a], rank[b])) {
        links[a].push_back(b);
        if (unit(rng) < 0.05) links[a].push_back(b);  // entered twice
      }
    }
    if (unit(rng) < 0.03) links[a].push_back(a);  // depends on itself
    std::shuffle(links[a].begin(), links[a].end(), rng);
  }
  return links;
}

// Ranks mostly against the list order, so that most links point backwards
// and the scan has to carry objects a long way.
std::vector<int> BackwardRanks(std::mt19937& rng, int n) {
  std::vector<int> rank(n);
  for (int i = 0; i < n; ++i) rank[i] = n - i;
  for (int k = static_cast<int>(rng() % (n / 3 + 1)); k > 0; --k) {
    const int a = static_cast<int>(rng() % n);
    std::swap(rank[a], rank[std::min(n - 1, a + static_cast<int>(rng() % 4))]);
  }
  return rank;
}

TEST(DependencyOrderTest, SameOrderAsThePlainScanOnRandomGraphs) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 1500; ++round) {
    const int n = static_cast<int>(rng() % 40);
    std::vector<int> rank(n);
    for (int i = 0; i < n; ++i) rank[i] = i;
    std::shuffle(rank.begin(), rank.end(), rng);
    const double density = unit(rng) * 0.4;
    const Links links = LinksByRank(rng, rank, [&](int, int) { return density; });
    ASSERT_EQ(OrderBeforeDependents(links), PlainScan(links)) << "round " << round;
  }
}

TEST(DependencyOrderTest, SameOrderAsThePlainScanOnMostlyBackwardGraphs) {
  std::mt19937 rng(43);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(rng() % 120);
    const int shape = round % 4;
    const double extra = unit(rng) * 0.05;
    const std::vector<int> rank = BackwardRanks(rng, n);
    const Links links = LinksByRank(rng, rank, [&](int a, int b) {
      const bool next = b - a == 1;
      switch (shape) {
        case 0: return next ? 0.95 : extra;      // a chain with a few shortcuts
        case 1: return next ? 0.6 : 2 * extra;   // broken chains
        case 2: return a % 17 == 0 ? 0.5 : extra;  // a few wide fans
        default: return 4 * extra;
      }
    });
    ASSERT_EQ(OrderBeforeDependents(links), PlainScan(links)) << "round " << round << " shape " << shape;
  }
}

// Shapes that take the plain scan a number of swaps quadratic in their size.
TEST(DependencyOrderTest, SameOrderAsThePlainScanOnLongShapes) {
  const int n = 300;
  struct SShape {
    const char* what;
    void (*build)(Links&);
  } shapes[] = {
      {"each object a dependent of the next", [](Links& l) {
         for (int i = 1; i < n; ++i) l[i].push_back(i - 1);
       }},
      {"the same with an unrelated object between any two", [](Links& l) {
         for (int i = 2; i < n; i += 2) l[i].push_back(i - 2);
       }},
      {"each object a dependent of the next two", [](Links& l) {
         for (int i = 2; i < n; ++i) l[i] = {i - 2, i - 1};
       }},
      {"every object depends on the first", [](Links& l) {
         for (int i = 1; i < n; ++i) l[0].push_back(i);
       }},
      {"the first is a dependent of every other", [](Links& l) {
         for (int i = 1; i < n; ++i) l[i].push_back(0);
       }},
      {"the last depends on every other", [](Links& l) {
         for (int i = 0; i + 1 < n; ++i) l[i].push_back(n - 1);
       }},
      {"the last has every other as dependent", [](Links& l) {
         for (int i = 0; i + 1 < n; ++i) l[n - 1].push_back(i);
       }},
      {"two interleaved backward chains joined at the end", [](Links& l) {
         for (int i = 2; i < n; ++i) l[i].push_back(i - 2);
         l[1].push_back(0);
       }},
      {"a backward chain of fans", [](Links& l) {
         for (int i = 10; i < n; i += 10) {
           for (int k = 1; k < 10; ++k) l[i].push_back(i - k);
           l[i - 1].push_back(i - 10);
         }
       }},
  };
  for (const SShape& shape : shapes) {
    Links links(n);
    shape.build(links);
    EXPECT_EQ(OrderBeforeDependents(links), PlainScan(links)) << shape.what;
  }
}

TEST(DependencyOrderTest, DependentsOutsideTheListStandForTheFirstPlace) {
  Links links = {{}, {}, {kOutsideList}, {1}};
  EXPECT_EQ(OrderBeforeDependents(links), PlainScan(links));
  EXPECT_EQ(OrderBeforeDependents(links), (std::vector<int>{2, 3, 0, 1}));
}

TEST(DependencyOrderTest, CycleIsAnInternalError) {
  for (const Links& links : {Links{{1}, {0}}, Links{{}, {2}, {3}, {1}}}) {
    SRun run = Capture([&] { OrderBeforeDependents(links); });
    EXPECT_EQ(run.status, kExitInternalObjectOrder);
  }
  // An object that is its own dependent is no cycle.
  EXPECT_EQ(OrderBeforeDependents(Links{{0}, {1, 0}}), (std::vector<int>{1, 0}));
}

}  // namespace
