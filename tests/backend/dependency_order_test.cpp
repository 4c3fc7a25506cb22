#include "backend/dependency_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "backend/backend_test_support.h"
#include "backend/optimiser.h"
#include "backend/plain_scan.h"

using namespace backend_test;

namespace {

using Links = std::vector<std::vector<int>>;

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

// Paths of dependents written forwards through a stretch of the list, with
// unrelated objects between their members, followed by objects that each
// have the head of a path (or another member) as dependent: each of these
// makes the scan carry the path one step on. Members also get dependents
// further on (which break their links as the path moves over them), and
// links into other paths (paths that merge or branch). Links only ever go
// from a lower rank to a higher one: the stretch ranks by place, the later
// objects rank below it, the later the lower.
Links GatheringLinks(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int stretch = std::max(1, static_cast<int>(n * (0.3 + 0.5 * unit(rng))));
  const int pathCount = 1 + static_cast<int>(rng() % 3);
  const double memberChance = 0.3 + 0.6 * unit(rng);
  const double extraChance = unit(rng) * 0.3;
  const double crossChance = unit(rng) * 0.2;
  Links links(n);
  std::vector<std::vector<int>> paths(pathCount);
  std::vector<int> pathOf(n, -1);
  for (int id = 0; id < stretch; ++id) {
    if (unit(rng) < memberChance) {
      const int path = static_cast<int>(rng() % pathCount);
      if (!paths[path].empty()) links[paths[path].back()].push_back(id);
      paths[path].push_back(id);
      pathOf[id] = path;
    }
  }
  auto later = [&](int id) { return id + 1 + static_cast<int>(rng() % (stretch - id)); };
  for (int id = 0; id + 1 < stretch; ++id) {
    if (pathOf[id] == -1) continue;
    if (unit(rng) < extraChance) links[id].push_back(std::min(stretch - 1, later(id)));
    if (unit(rng) < crossChance) {
      const std::vector<int>& other = paths[rng() % pathCount];
      const auto it = std::upper_bound(other.begin(), other.end(), id);
      if (it != other.end()) links[id].push_back(*(it + static_cast<int>(rng() % (other.end() - it))));
    }
  }
  for (int id = stretch; id < n; ++id) {
    const std::vector<int>& path = paths[rng() % pathCount];
    if (!path.empty()) links[id].push_back(unit(rng) < 0.8 ? path.front() : path[rng() % path.size()]);
    if (unit(rng) < 0.2) links[id].push_back(static_cast<int>(rng() % stretch));
    if (id > stretch && unit(rng) < 0.1) links[id].push_back(stretch + static_cast<int>(rng() % (id - stretch)));
  }
  for (int id = 0; id < n; ++id) {
    if (!links[id].empty() && unit(rng) < 0.05) links[id].push_back(links[id].front());  // entered twice
    if (unit(rng) < 0.03) links[id].push_back(id);  // depends on itself
    std::shuffle(links[id].begin(), links[id].end(), rng);
  }
  return links;
}

TEST(DependencyOrderTest, SameOrderAsThePlainScanOnGatheredPaths) {
  std::mt19937 rng(47);
  for (int round = 0; round < 2500; ++round) {
    const int n = 2 + static_cast<int>(rng() % (round % 25 == 0 ? 300 : 60));
    const Links links = GatheringLinks(rng, n);
    ASSERT_EQ(OrderBeforeDependents(links), PlainScan(links)) << "round " << round;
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
      {"many later objects gather the head of a chain with gaps", [](Links& l) {
         for (int i = 0; i + 2 < n / 2; i += 2) l[i].push_back(i + 2);
         for (int i = n / 2; i < n; ++i) l[i].push_back(0);
       }},
      {"the same, the head and the middle gathered in turn", [](Links& l) {
         for (int i = 0; i + 2 < n / 2; i += 2) l[i].push_back(i + 2);
         for (int i = n / 2; i < n; ++i) l[i].push_back(i % 2 == 0 ? 0 : n / 4 & ~1);
       }},
      {"the same, each gathering object also before the next one", [](Links& l) {
         for (int i = 0; i + 2 < n / 2; i += 2) l[i].push_back(i + 2);
         for (int i = n / 2; i < n; ++i) l[i] = {0, std::min(n - 1, i + 1)};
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

// Objects with many dependents (more than the ordering reads in full each
// time) among chains written either way and objects that many depend on:
// the dependents of a wide object keep moving in front of their places and
// on, far more often than the ordering asks for its first one, and the
// ifs of a program that all take the top of one chain look like this.
Links WideObjectLinks(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<int> byRank(n);
  for (int i = 0; i < n; ++i) byRank[i] = i;
  if (unit(rng) < 0.5) std::reverse(byRank.begin(), byRank.end());
  for (int k = static_cast<int>(rng() % (n + 1)); k > 0; --k) std::swap(byRank[rng() % n], byRank[rng() % n]);
  const double chain = unit(rng);
  const double wide = 0.05 + 0.2 * unit(rng);
  const double shared = 0.3 * unit(rng);
  const int popular = n - 1 - static_cast<int>(rng() % std::max(1, n / 4));
  Links links(n);
  for (int r = 0; r + 1 < n; ++r) {
    std::vector<int>& list = links[byRank[r]];
    if (unit(rng) < chain) list.push_back(byRank[r + 1]);
    if (popular > r && unit(rng) < shared) list.push_back(byRank[popular]);
    if (unit(rng) < wide) {
      const bool near = unit(rng) < 0.5;
      for (int k = 10 + static_cast<int>(rng() % 60); k > 0; --k) {
        const int to = near ? std::min(n - 1, r + k + static_cast<int>(rng() % 3))
                            : r + 1 + static_cast<int>(rng() % (n - r - 1));
        list.push_back(byRank[to]);
      }
    }
    if (unit(rng) < 0.03) list.push_back(byRank[r]);  // depends on itself
    std::shuffle(list.begin(), list.end(), rng);
  }
  return links;
}

TEST(DependencyOrderTest, SameOrderAsThePlainScanWithWideObjects) {
  std::mt19937 rng(53);
  for (int round = 0; round < 600; ++round) {
    const int n = 2 + static_cast<int>(rng() % (round % 20 == 0 ? 400 : 150));
    const Links links = WideObjectLinks(rng, n);
    ASSERT_EQ(OrderBeforeDependents(links), PlainScan(links)) << "round " << round;
  }
}

// Chains along a hidden rank, mostly against the list order, with
// shortcuts further along the chain and one object that many depend on.
// An object reached late whose first dependent stands on a path the scan
// has carried, while an earlier object depends on it, makes the scan take
// two carries along that path one swap apart: ifs that each test the
// variable the one before sets look like this. The shortcuts and the
// shared dependent are what may keep the second carry from following the
// first.
Links TrainLinks(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<int> rank(n);
  for (int i = 0; i < n; ++i) rank[i] = i;
  std::shuffle(rank.begin(), rank.end(), rng);
  if (unit(rng) < 0.5) std::sort(rank.begin(), rank.end(), std::greater<int>());
  for (int k = static_cast<int>(rng() % (n + 1)); k > 0; --k) std::swap(rank[rng() % n], rank[rng() % n]);
  std::vector<int> byRank(n);
  for (int i = 0; i < n; ++i) byRank[rank[i]] = i;
  const double chain = unit(rng);
  const double shortcut = unit(rng) * 0.3;
  const double shared = unit(rng) * 0.3;
  const int popular = byRank[n - 1 - static_cast<int>(rng() % std::max(1, n / 4))];
  Links links(n);
  for (int r = 0; r + 1 < n; ++r) {
    std::vector<int>& list = links[byRank[r]];
    if (unit(rng) < chain) list.push_back(byRank[r + 1]);
    if (unit(rng) < shortcut) list.push_back(byRank[r + 1 + static_cast<int>(rng() % (n - r - 1))]);
    if (rank[popular] > r && unit(rng) < shared) list.push_back(popular);
    if (unit(rng) < 0.03) list.push_back(byRank[r]);  // depends on itself
    if (!list.empty() && unit(rng) < 0.03) list.push_back(list.front());  // entered twice
    std::shuffle(list.begin(), list.end(), rng);
  }
  return links;
}

// Small graphs on which carrying the first of two carries one swap apart
// before the second would give another order than the scan.
TEST(DependencyOrderTest, SameOrderAsThePlainScanWhereCarriesMeet) {
  const struct {
    const char* what;
    Links links;
  } cases[] = {
      {"an object on the path depends on another before the second carry's start",
       {{}, {}, {}, {5}, {1, 0}, {4, 2}}},
      {"an object on the path depends on one further along it, before that start",
       {{3, 1}, {}, {0}, {}, {2, 0}, {4}, {7}, {5}}},
      {"the first swap marks two objects before the carry's start",
       {{}, {}, {}, {}, {6}, {0}, {5, 8}, {10}, {3, 2}, {1, 10}, {4}}},
      {"an object of a track carried whole depends on another before that start",
       {{1}, {5}, {12}, {}, {}, {9, 6}, {7}, {2}, {0}, {4}, {14}, {9}, {3}, {8}, {1}}},
      {"a carry from within a track whose objects depend on others before its start",
       {{}, {}, {}, {10, 0}, {2}, {7, 1}, {4}, {}, {5}, {0}, {6, 8}, {13}, {3}, {12}}},
  };
  for (const auto& c : cases) EXPECT_EQ(OrderBeforeDependents(c.links), PlainScan(c.links)) << c.what;
}

TEST(DependencyOrderTest, SameOrderAsThePlainScanWithCarriesOneSwapApart) {
  std::mt19937 rng(59);
  for (int round = 0; round < 6000; ++round) {
    const int n = 2 + static_cast<int>(rng() % (round % 50 == 0 ? 300 : 60));
    const Links links = TrainLinks(rng, n);
    ASSERT_EQ(OrderBeforeDependents(links), PlainScan(links)) << "round " << round;
  }
}

// A few objects that many depend on, each over a chain of its own into one
// long chain, and after them ifs that each take all or some of them as
// dependents, besides their statement and a member of the long chain; an
// if may also depend on the statement of the one before. The gathered
// functions under every if of a program (a random, a ping) look like this:
// each if moves them on, and with them the many objects before them.
Links HubLinks(std::mt19937& rng, int ifs) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int hubs = 1 + static_cast<int>(rng() % 4);
  const int chain = 2 + static_cast<int>(rng() % 40);
  const bool backward = unit(rng) < 0.7;
  const double some = unit(rng) < 0.5 ? 1.0 : 0.3 + 0.7 * unit(rng);
  const double condition = unit(rng);
  const double member = unit(rng);
  // The long chain, then each hub with the object between it and the chain,
  // then each if with its statement after it.
  const int n = chain + 2 * hubs + 2 * ifs;
  Links links(n);
  auto chainAt = [&](int k) { return backward ? chain - 1 - k : k; };
  for (int k = 0; k + 1 < chain; ++k) links[chainAt(k)].push_back(chainAt(k + 1));
  std::vector<int> hubAt;
  for (int h = 0; h < hubs; ++h) {
    const int hub = chain + 2 * h + (backward ? 1 : 0);
    const int between = chain + 2 * h + (backward ? 0 : 1);
    links[hub].push_back(between);
    links[between].push_back(chainAt(static_cast<int>(rng() % std::min(chain, 3))));
    hubAt.push_back(hub);
  }
  for (int j = 0; j < ifs; ++j) {
    const int branch = chain + 2 * hubs + 2 * j;
    std::vector<int>& list = links[branch];
    list.push_back(branch + 1);
    for (int h = 0; h < hubs; ++h) {
      if (unit(rng) < some) list.push_back(hubAt[h]);
    }
    if (unit(rng) < member) list.push_back(chainAt(static_cast<int>(rng() % chain)));
    if (j > 0 && unit(rng) < condition) links[branch - 1].push_back(branch);
    if (unit(rng) < 0.03) list.push_back(branch);  // depends on itself
    if (unit(rng) < 0.03) list.push_back(list.front());  // entered twice
    std::shuffle(list.begin(), list.end(), rng);
  }
  return links;
}

TEST(DependencyOrderTest, SameOrderAsThePlainScanUnderObjectsManyDependOn) {
  std::mt19937 rng(61);
  for (int round = 0; round < 1500; ++round) {
    const int ifs = 1 + static_cast<int>(rng() % (round % 25 == 0 ? 200 : 60));
    const Links links = HubLinks(rng, ifs);
    ASSERT_EQ(OrderBeforeDependents(links), PlainScan(links)) << "round " << round;
  }
}

// Statements in random order: runs of objects along a hidden rank (the
// objects of one line) with the runs shuffled, over a chain along the ranks,
// a chain with shortcuts, one source that many depend on (a shared
// variable), or two links back from every object (each line adding the two
// before it, no chain). Joining two pieces of a chain moves the objects of
// one past those of the other, many swaps that the ordering lays at once
// where the objects moved form a chain, and leaves to the tracks where not.
Links ShuffledLineLinks(std::mt19937& rng, int n, int shape) {
  std::vector<int> byPlace;
  for (int r = 0; r < n;) {
    std::vector<int> line;
    for (int k = 1 + static_cast<int>(rng() % 60); k > 0 && r < n; --k) line.push_back(r++);
    // Entered at the front or at a random place, so that whole pieces stand
    // in random order and in reverse.
    const bool front = rng() % 2 == 0;
    const std::size_t at = front ? 0 : rng() % (byPlace.size() + 1);
    byPlace.insert(byPlace.begin() + static_cast<std::ptrdiff_t>(at), line.begin(), line.end());
  }
  std::vector<int> idOfRank(n);
  for (int place = 0; place < n; ++place) idOfRank[byPlace[place]] = place;
  Links links(n);
  auto link = [&](int from, int to) { links[idOfRank[from]].push_back(idOfRank[to]); };
  for (int r = 1; r < n; ++r) {
    switch (shape) {
      case 0: link(r - 1, r); break;
      case 1:
        link(r - 1, r);
        if (rng() % 20 == 0) link(static_cast<int>(rng() % r), r);
        break;
      case 2:
        link(r - 1, r);
        if (r > 1 && rng() % 3 != 0) link(0, r);
        break;
      default:
        link(r - 1, r);
        if (r > 1) link(r - 2, r);
        break;
    }
  }
  for (std::vector<int>& list : links) std::shuffle(list.begin(), list.end(), rng);
  return links;
}

TEST(DependencyOrderTest, SameOrderAsThePlainScanOnLinesInRandomOrder) {
  std::mt19937 rng(67);
  for (int round = 0; round < 160; ++round) {
    const int n = 2 + static_cast<int>(rng() % (round % 8 == 0 ? 900 : 300));
    const Links links = ShuffledLineLinks(rng, n, round % 4);
    ASSERT_EQ(OrderBeforeDependents(links), PlainScan(links)) << "round " << round;
  }
}

TEST(DependencyOrderTest, DependentsOutsideTheListStandForTheFirstPlace) {
  Links links = {{}, {}, {kOutsideList}, {1}};
  EXPECT_EQ(OrderBeforeDependents(links), PlainScan(links));
  EXPECT_EQ(OrderBeforeDependents(links), (std::vector<int>{2, 3, 0, 1}));
}

// The flat lists read back as the lists they were made of, empty ones at
// the front, in the middle and at the end included.
TEST(DependencyOrderTest, FlatDependentListsReadAsTheirLists) {
  const Links lists = {{}, {3, 1}, {}, {}, {0, 0, 2}, {kOutsideList}, {}};
  auto read = [](const CDependentLists& flat) {
    Links back(flat.size());
    for (std::size_t id = 0; id < flat.size(); ++id) {
      for (int dep : flat[id]) back[id].push_back(dep);
      EXPECT_EQ(flat[id].size(), back[id].size());
    }
    return back;
  };
  EXPECT_EQ(read(CDependentLists(lists)), lists);
  CDependentLists made;
  for (const std::vector<int>& list : lists) {
    for (int dep : list) made.Add(dep);
    made.EndList();
  }
  EXPECT_EQ(read(made), lists);
  EXPECT_EQ(CDependentLists().size(), 0u);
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
