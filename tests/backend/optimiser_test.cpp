/*
 * Tests OptimizeProgram, which reorders a ProgramObjectVector in place, rewrites some kinds and
 * links, resets the three block counters and fills gObjectNumberMap with each object's final
 * position. Graphs are written as SGraphShape, with kinds and links given by index, and are built
 * into SBuilt, which names each object by its index so that orders and links can be read back as
 * ids. Namespace reference holds a step-by-step version of the ordering. The random tests require
 * OptimizeProgram to match it in order, kinds, dependents, gates, counters and the number map.
 */
#include "backend/optimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/backend_test_support.h"
#include "backend/object_block_counts.h"
#include "backend/object_numbers.h"
#include "language/language_tables.h"

using namespace backend_test;

namespace {

// at() throws for a name that gFunctionIdByName lacks, which stops a test that misspells a
// function.
int Kind(const std::string& name) { return gFunctionIdByName.at(name); }

// A program graph as plain data: kinds and links by object index, the list
// order being the index order. -1 in a dependent list stands for a null entry.
struct SGraphShape {
  std::vector<int> kinds;
  std::vector<std::vector<int>> dependents;
  std::vector<std::vector<int>> inputs;
  std::vector<int> gates;  // -1: none
  // The three counts are copied into gObjectsAfterImport, gObjectsAfterWebSection and
  // gObjectsAfterWebCode by SetBlockCounts.
  int imported = 0;
  int webSection = 0;
  int webCode = 0;
};

SGraphShape PlainGraph(int n, int kind = kKindAnd) {
  // n objects of one kind, with no links and no gates.
  SGraphShape g;
  g.kinds.assign(n, kind);
  g.dependents.resize(n);
  g.inputs.resize(n);
  g.gates.assign(n, -1);
  return g;
}

// The objects of one graph shape, with their list.
struct SBuilt {
  // The list and every link point into pool, so pool is sized once, in the constructor, before any
  // pointer is taken.
  std::deque<SProgramObject> pool;
  ProgramObjectVector list;

  explicit SBuilt(const SGraphShape& g) {
    const int n = static_cast<int>(g.kinds.size());
    pool.resize(n);
    // A negative index becomes nullptr, both for null dependent entries and for "no gate".
    auto at = [&](int i) { return i < 0 ? nullptr : &pool[i]; };
    for (int i = 0; i < n; ++i) {
      pool[i].kind = g.kinds[i];
      // The index kept as the name is how Id maps an object back to its shape index.
      pool[i].name = std::to_string(i);
      for (int d : g.dependents[i]) pool[i].dependents.push_back(at(d));
      for (int in : g.inputs[i]) pool[i].inputs.push_back(at(in));
      pool[i].gate = at(g.gates[i]);
      list.push_back(&pool[i]);
    }
  }
  // Null gives -1, the same code the shapes use, so links read back can be compared with the
  // shape's own notation.
  int Id(const SProgramObject* o) const { return o == nullptr ? -1 : std::stoi(o->name.str()); }
  std::vector<int> Order() const {
    std::vector<int> ids;
    for (const SProgramObject* o : list) ids.push_back(Id(o));
    return ids;
  }
  std::vector<int> Dependents(int id) const {
    std::vector<int> ids;
    for (const SProgramObject* d : pool[id].dependents) ids.push_back(Id(d));
    return ids;
  }
};

// The optimiser rewrites these globals, so they have to be set again before every run.
void SetBlockCounts(const SGraphShape& g) {
  gObjectsAfterImport = g.imported;
  gObjectsAfterWebSection = g.webSection;
  gObjectsAfterWebCode = g.webCode;
}

// The ordering as plainly written: repeated swaps and neighbour moves with a
// number map kept up to date.
namespace reference {

// Position of each object in the vector, kept in step by Swap.
std::map<const SProgramObject*, unsigned> numbers;

void Number(const ProgramObjectVector& v) {
  for (size_t p = 0; p < v.size(); ++p) numbers[v[p]] = static_cast<unsigned>(p);
}

// Positions of the dependents up to the first null, sorted, so front() is the earliest and back()
// the latest. operator[] reads a dependent that is not in the list as position 0.
std::vector<unsigned> DependentNumbers(const SProgramObject* o) {
  std::vector<unsigned> result;
  for (const SProgramObject* d : o->dependents) {
    if (d == nullptr) break;
    result.push_back(numbers[d]);
  }
  std::sort(result.begin(), result.end());
  return result;
}

void Swap(ProgramObjectVector& v, size_t a, size_t b) {
  std::swap(v[a], v[b]);
  std::swap(numbers[v[a]], numbers[v[b]]);
}

void RemoveNulls(ProgramObjectVector& v) { v.erase(std::remove(v.begin(), v.end(), nullptr), v.end()); }

// Moves every chosen object at or behind the import boundary to just behind it, keeping their
// order, then widens the import block by their count.
template <typename Pred>
void Gather(ProgramObjectVector& v, Pred chosen) {
  const size_t from = gObjectsAfterImport;
  const size_t size = v.size();
  ProgramObjectVector picked;
  std::vector<size_t> marks;
  for (size_t p = from; p < size; ++p) {
    if (chosen(v[p]->kind)) {
      picked.push_back(v[p]);
      marks.push_back(p);
    }
  }
  // The copies are inserted first, which shifts each original back by picked.size(). For example,
  // with from 2 and [0,1,2,3,4], choosing 3 gives [0,1,3,2,3,4]; mark 3 then nulls index 4, giving
  // [0,1,3,2,4].
  v.insert(v.begin() + from, picked.begin(), picked.end());
  for (size_t p : marks) v[p + picked.size()] = nullptr;
  RemoveNulls(v);
  gObjectsAfterImport += static_cast<int>(picked.size());
}

void Optimize(ProgramObjectVector& v) {
  numbers.clear();
  Number(v);
  // Kinds are rewritten before any set lookup, so the later passes see the new kinds.
  for (SProgramObject* o : v) {
    if (o->kind == 0xfff9) o->kind = 0x88;
  }
  for (SProgramObject* o : v) {
    if (o->kind == 0xfffa) o->kind = 0x4f;
  }
  // Address-kind objects lose their gate. Kinds 25 and 47 drop their address-kind dependents but
  // keep null entries and everything behind them.
  for (SProgramObject* o : v) {
    if (gAddressKindSet.count(o->kind)) {
      o->gate = nullptr;
    } else if (o->kind == 25 || o->kind == 47) {
      std::vector<SProgramObject*> kept;
      for (SProgramObject* d : o->dependents) {
        if (d == nullptr || !gAddressKindSet.count(d->kind)) kept.push_back(d);
      }
      o->dependents = kept;
    }
  }
  // An object with an earlier dependent swaps with the earliest one, and the scan goes on from
  // behind that place. For example, with 3 depending on 0, [0,1,2,3] becomes [3,1,2,0]. The loop
  // only ends for acyclic graphs, so it is fed nothing else.
  for (size_t i = 0; i < v.size(); ++i) {
    std::vector<unsigned> deps = DependentNumbers(v[i]);
    if (!deps.empty() && deps.front() < i) {
      const size_t s = deps.front();
      Swap(v, i, s);
      i = s;
    }
  }
  // Events are removed, every copy, from their inputs' dependents. An action then moves forward
  // one swap at a time until it stands just before its last dependent. The object that slides into
  // place i is not checked again, because the loop moves on to i+1.
  for (size_t i = 0; i < v.size(); ++i) {
    SProgramObject* o = v[i];
    if (gEventFunctionSet.count(o->kind)) {
      for (SProgramObject* in : o->inputs) {
        auto& deps = in->dependents;
        deps.erase(std::remove(deps.begin(), deps.end(), o), deps.end());
      }
    } else if (gActionFunctionSet.count(o->kind)) {
      std::vector<unsigned> deps = DependentNumbers(o);
      if (!deps.empty() && static_cast<long>(deps.back()) - 1 > static_cast<long>(i)) {
        for (size_t p = i; p + 1 < deps.back(); ++p) Swap(v, p, p + 1);
      }
    }
  }
  // The web block [s, c) is copied to just behind the imported objects. The originals, now shifted
  // back by n to [c, c+n), are nulled. The counters then mark the block at its new place.
  const int s = gObjectsAfterWebSection;
  const int c = gObjectsAfterWebCode;
  const int n = c - s;
  if (n > 0) {
    ProgramObjectVector copy(v.begin() + s, v.begin() + c);
    v.insert(v.begin() + gObjectsAfterImport, copy.begin(), copy.end());
    std::fill(v.begin() + c, v.begin() + c + n, nullptr);
  }
  RemoveNulls(v);
  gObjectsAfterWebSection = gObjectsAfterImport;
  gObjectsAfterWebCode = gObjectsAfterImport + std::max(n, 0);
  // Kind 51 objects are gathered first, then telegram functions, each behind the import block as
  // it has grown so far.
  Gather(v, [](int k) { return k == 51; });
  Gather(v, [](int k) { return gTelegramFunctionSet.count(k) != 0; });
  // size is taken before the loop, so objects pushed to the end are not visited again and keep
  // their relative order.
  const size_t size = v.size();
  for (size_t p = 0; p < size; ++p) {
    const int k = v[p]->kind;
    if ((k == 15 || gActionFunctionSet.count(k)) && !gBusFunctionSet.count(k) &&
        (!gSlowFunctionSet.count(k) || gFlashWriteFunctionSet.count(k))) {
      v.push_back(v[p]);
      v[p] = nullptr;
    }
  }
  RemoveNulls(v);
  // Renumbered from scratch, so the map ends up holding exactly the final positions.
  numbers.clear();
  Number(v);
}

}  // namespace reference

class OptimiserTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    gObjectNumberMap.clear();
  }

  // Orders a fresh copy of `g`; returns the ids in their final order.
  std::vector<int> Run(const SGraphShape& g) {
    // Each call replaces built, so objects from the previous run are freed.
    built = std::make_unique<SBuilt>(g);
    SetBlockCounts(g);
    OptimizeProgram(built->list);
    return built->Order();
  }

  std::unique_ptr<SBuilt> built;
};

std::vector<int> Identity(int n) {
  std::vector<int> ids(n);
  for (int i = 0; i < n; ++i) ids[i] = i;
  return ids;
}

// Dependent-first order on small graphs: {edges a -> b (b depends on a)}.
TEST_F(OptimiserTest, ObjectsStandBeforeTheirDependents) {
  struct SCase {
    const char* what;
    int n;
    std::vector<std::pair<int, int>> edges;
    std::vector<int> expected;
  } cases[] = {
      {"independent objects keep their order", 4, {}, {0, 1, 2, 3}},
      {"dependents already behind stay", 4, {{0, 2}, {1, 3}, {0, 3}}, {0, 1, 2, 3}},
      {"object behind its dependent swaps with it", 2, {{1, 0}}, {1, 0}},
      {"the first dependent goes to the swapped object's place", 4, {{3, 0}}, {3, 1, 2, 0}},
      {"a chain follows its dependents", 4, {{3, 0}, {0, 1}, {1, 2}}, {3, 0, 1, 2}},
      {"swap with the earliest of two dependents", 4, {{3, 1}, {3, 2}}, {0, 3, 2, 1}},
      {"a reversed chain ends reversed", 5, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}, {4, 3, 2, 1, 0}},
  };
  for (const SCase& c : cases) {
    SGraphShape g = PlainGraph(c.n);
    // An edge {a, b} puts b into a's dependents.
    for (auto [from, to] : c.edges) g.dependents[from].push_back(to);
    EXPECT_EQ(Run(g), c.expected) << c.what;
  }
}

TEST_F(OptimiserTest, DependentsEndAtANullEntry) {
  SGraphShape g = PlainGraph(3);
  // Without the null, 2 would swap with its dependent 0.
  g.dependents[2] = {-1, 0};  // the entry behind the null does not count
  EXPECT_EQ(Run(g), Identity(3));
}

TEST_F(OptimiserTest, ActionObjectMovesDirectlyBeforeItsLastDependent) {
  SGraphShape g = PlainGraph(16);
  g.kinds[3] = Kind("write");
  g.dependents[3] = {14, 10};
  // Dependent 14 is the last one, so the action bubbles from place 3 to place 13, and objects 4 to
  // 13 each move up one place.
  std::vector<int> expected = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 3, 14, 15};
  EXPECT_EQ(Run(g), expected);
  EXPECT_EQ(gObjectNumberMap.at(built->list[13]), 13u);
}

TEST_F(OptimiserTest, ObjectThatSlidIntoAnActionsPlaceIsPassedOver) {
  // Action 1 moves before 5; action 2 slides into place 1 and is not moved.
  SGraphShape g = PlainGraph(6);
  // Both actions depend on object 5. This code comes before the existing comment above.
  g.kinds[1] = g.kinds[2] = Kind("write");
  g.dependents[1] = {5};
  g.dependents[2] = {5};
  EXPECT_EQ(Run(g), (std::vector<int>{0, 2, 3, 4, 1, 5}));
}

TEST_F(OptimiserTest, EventObjectsLeaveTheirInputsDependents) {
  SGraphShape g = PlainGraph(4);
  g.kinds[1] = Kind("after");
  g.inputs[1] = {0};
  // Object 0 lists the event twice, and both copies go.
  g.dependents[0] = {1, 2, 1, 3};
  Run(g);
  EXPECT_EQ(built->Dependents(0), (std::vector<int>{2, 3}));
}

TEST_F(OptimiserTest, TimedCallsTakeTheKindsOfAfterAndDelay) {
  SGraphShape g = PlainGraph(2);
  g.kinds = {Kind("afterc"), Kind("delayc")};
  Run(g);
  EXPECT_EQ(built->pool[0].kind, 0x88);
  EXPECT_EQ(built->pool[1].kind, 0x4f);
}

TEST_F(OptimiserTest, AddressLikeObjectsLoseGatesAndIfDependents) {
  SGraphShape g = PlainGraph(5);
  // pool[0] is an if and pool[4] an else. Variables and group addresses lose their gates, while
  // the and keeps its gate.
  g.kinds = {kKindIf, kKindVariable, kKindAnd, kKindGroupAddress, kKindElse};
  g.gates = {-1, 0, 0, 0, -1};
  g.dependents[0] = {1, 2, 3};
  // The else keeps only the null, because dependents behind a null are filtered too.
  g.dependents[4] = {3, -1, 1};
  Run(g);
  EXPECT_EQ(built->pool[1].gate, nullptr);
  EXPECT_EQ(built->pool[2].gate, &built->pool[0]);
  EXPECT_EQ(built->pool[3].gate, nullptr);
  EXPECT_EQ(built->Dependents(0), (std::vector<int>{2}));
  EXPECT_EQ(built->Dependents(4), (std::vector<int>{-1}));
}

TEST_F(OptimiserTest, BlocksAreGatheredBehindTheImportedObjects) {
  // 0-1 imported, 2 program, 3 program group address, 4 program telegram,
  // 5 web code, 6 version constant.
  SGraphShape g = PlainGraph(7);
  g.kinds[3] = kKindGroupAddress;
  g.kinds[4] = Kind("eibtelegramm");
  g.imported = 2;
  g.webSection = 5;
  g.webCode = 6;
  // The trace: the web block [5] moves behind 0 and 1; object 3 is gathered to place 2 and object
  // 4 to place 3. This leaves the import block 4 long, while the web counters stay at 2 and 3.
  EXPECT_EQ(Run(g), (std::vector<int>{0, 1, 3, 4, 5, 2, 6}));
  EXPECT_EQ(gObjectsAfterImport, 4);
  EXPECT_EQ(gObjectsAfterWebSection, 2);
  EXPECT_EQ(gObjectsAfterWebCode, 3);
}

TEST_F(OptimiserTest, NoWebBlockMovesWithoutAWebSection) {
  SGraphShape g = PlainGraph(5);
  g.imported = 1;
  // With webSection equal to webCode, n is 0 and nothing moves, yet both web counters are still
  // set to the import count.
  g.webSection = g.webCode = 4;
  EXPECT_EQ(Run(g), Identity(5));
  EXPECT_EQ(gObjectsAfterWebSection, 1);
  EXPECT_EQ(gObjectsAfterWebCode, 1);
}

TEST_F(OptimiserTest, ObjectsThatRunLastGoToTheEnd) {
  struct SCase {
    const char* name;
    bool last;
  } cases[] = {{"write", false},      {"read", false},    {"sendmail", false}, {"readflash", false},
               {"writeflash", true},  {"display", true},  {"and", false}};
  for (const SCase& c : cases) {
    SGraphShape g = PlainGraph(3);
    g.kinds[0] = c.name == std::string("and") ? kKindAnd : Kind(c.name);
    EXPECT_EQ(Run(g), c.last ? (std::vector<int>{1, 2, 0}) : Identity(3)) << c.name;
  }
  SGraphShape g = PlainGraph(3);
  // A message-out object goes to the end as well.
  g.kinds[1] = kKindMessageOut;
  EXPECT_EQ(Run(g), (std::vector<int>{0, 2, 1}));
}

TEST_F(OptimiserTest, NumberMapHoldsEveryFinalPosition) {
  SGraphShape g = PlainGraph(4);
  // The swap puts 3 in front; every final position must then be in the map.
  g.dependents[3] = {0};
  Run(g);
  ASSERT_EQ(gObjectNumberMap.size(), 4u);
  for (unsigned p = 0; p < 4; ++p) EXPECT_EQ(gObjectNumberMap.at(built->list[p]), p);
}

TEST_F(OptimiserTest, VerboseProgressMessage) {
  gSettings.verbose = 1;
  SGraphShape g = PlainGraph(3);
  SRun run = Capture([&] { Run(g); });
  EXPECT_EQ(run.out, "\n Der Op-Code f\xFCr den Kelbox wird optimiert ...  Fertig.\n");
  gSettings.verbose = 0;
  // Verbosity 0 prints nothing.
  EXPECT_EQ(Capture([&] { Run(g); }).out, "");
}

TEST_F(OptimiserTest, EmptyListPrintsItsMessagesAndLeavesTheMapEmpty) {
  // Verbosity 2 with the English catalog still prints the messages for an empty list.
  gSettings.verbose = 2;
  LoadEnglishCatalog(gCatalog, "usa");
  SRun run = Capture([&] { Run(PlainGraph(0)); });
  EXPECT_EQ(run.out, "\n Optimising the op-code for the Kelbox ...  Done.\n");
  EXPECT_TRUE(built->list.empty());
  EXPECT_TRUE(gObjectNumberMap.empty());
}

TEST_F(OptimiserTest, DependencyCycleIsAnInternalError) {
  SGraphShape g = PlainGraph(3);
  // The cycle 0 -> 2 -> 1 -> 0 cannot be ordered, and it exits with kExitInternalObjectOrder and
  // code 125 in the output.
  g.dependents[0] = {2};
  g.dependents[2] = {1};
  g.dependents[1] = {0};
  SRun run = Capture([&] { Run(g); });
  EXPECT_EQ(run.status, kExitInternalObjectOrder);
  EXPECT_NE(run.out.find(" EC:125"), std::string::npos);
}

TEST_F(OptimiserTest, SwappingThatNeverSettlesIsAnInternalError) {
  // Two objects whose dependents are outside the list both claim place 0.
  SProgramObject outside;
  SGraphShape g = PlainGraph(3);
  // Built by hand so that dependents can point at an object outside the list.
  SBuilt objects(g);
  objects.pool[1].dependents = {&outside};
  objects.pool[2].dependents = {&outside};
  SRun run = Capture([&] { OptimizeProgram(objects.list); });
  EXPECT_EQ(run.status, kExitInternalObjectOrder);
}

// Random acyclic graphs over a palette of kinds that every pass reacts to;
// `backward`: most dependents stand in front of the objects they depend on.
SGraphShape RandomGraph(std::mt19937& rng, bool withBlocks, int maxSize = 40, bool backward = false) {
  const int palette[] = {kKindAnd,        kKindConstant,  kKindVariable, kKindInput,    kKindMessageOut,
                         kKindIf,         kKindElse,      kKindPlus,     0xfff9,        0xfffa,
                         Kind("after"),   Kind("cycle"),  Kind("write"), Kind("read"),  Kind("sendmail"),
                         Kind("display"), Kind("writeflash"), kKindGroupAddress, Kind("eibtelegramm")};
  // Without blocks, the group address and telegram kinds, the last two entries, are left out.
  const int paletteSize = withBlocks ? std::size(palette) : std::size(palette) - 2;
  std::uniform_int_distribution<int> size(0, maxSize);
  const int n = size(rng);
  SGraphShape g = PlainGraph(n);
  std::vector<int> rank = Identity(n);
  std::uniform_real_distribution<double> unit(0, 1);
  double density = unit(rng) * 0.3;
  if (backward) {
    // A reversed rank with some neighbour swaps puts most dependents in front of what they depend
    // on.
    std::reverse(rank.begin(), rank.end());
    for (int i = 0; i + 1 < n; ++i) {
      if (unit(rng) < 0.2) std::swap(rank[i], rank[i + 1]);
    }
    // Density shrinks with n, so large graphs keep only a few edges besides the chain.
    density = unit(rng) * 4.0 / std::max(n, 1);
  } else {
    std::shuffle(rank.begin(), rank.end(), rng);
  }
  for (int i = 0; i < n; ++i) g.kinds[i] = palette[rng() % paletteSize];
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      // b follows a directly in rank. These links get probability 0.9 and form long chains.
      const bool next = backward && rank[b] == rank[a] + 1;
      if (rank[a] < rank[b] && unit(rng) < (next ? 0.9 : density)) {
        g.dependents[a].push_back(b);
        if (unit(rng) < 0.1) g.dependents[a].push_back(b);
        if (unit(rng) < 0.7) g.inputs[b].push_back(a);
      }
    }
    std::shuffle(g.dependents[a].begin(), g.dependents[a].end(), rng);
    if (!g.dependents[a].empty() && unit(rng) < 0.05) {
      // A null at a random place cuts off the dependents behind it.
      g.dependents[a].insert(g.dependents[a].begin() + rng() % g.dependents[a].size(), -1);
    }
    if (n > 0 && unit(rng) < 0.2) g.gates[a] = rng() % n;
  }
  if (withBlocks && n > 0) {
    // Three sorted cuts in [0, n] keep imported <= webSection <= webCode <= n.
    std::vector<int> cut = {static_cast<int>(rng() % (n + 1)), static_cast<int>(rng() % (n + 1)),
                            static_cast<int>(rng() % (n + 1))};
    std::sort(cut.begin(), cut.end());
    g.imported = cut[0];
    g.webSection = cut[1];
    g.webCode = cut[2];
  }
  return g;
}

// Small graphs of every shape, and long ones whose dependents mostly stand
// in front (long chains carried back one swap at a time).
TEST_F(OptimiserTest, SameResultAsPlainSwapsOnRandomGraphs) {
  // A fixed seed makes any failing round repeatable. Rounds 500 to 539 use backward graphs of up
  // to 200 objects.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 540; ++round) {
    const SGraphShape g = round < 500 ? RandomGraph(rng, true) : RandomGraph(rng, true, 200, true);

    SBuilt expected(g);
    SetBlockCounts(g);
    reference::Optimize(expected.list);
    // The reference's counters are saved now, because Run sets the globals from the shape again.
    const int counts[] = {gObjectsAfterImport, gObjectsAfterWebSection, gObjectsAfterWebCode};

    std::vector<int> order = Run(g);
    ASSERT_EQ(order, expected.Order()) << "round " << round;
    EXPECT_EQ(gObjectsAfterImport, counts[0]);
    EXPECT_EQ(gObjectsAfterWebSection, counts[1]);
    EXPECT_EQ(gObjectsAfterWebCode, counts[2]);
    for (size_t id = 0; id < g.kinds.size(); ++id) {
      ASSERT_EQ(built->pool[id].kind, expected.pool[id].kind);
      ASSERT_EQ(built->Dependents(id), expected.Dependents(id)) << "round " << round << " object " << id;
      // Gates are compared by id, since each run has its own objects.
      ASSERT_EQ(built->Id(built->pool[id].gate), expected.Id(expected.pool[id].gate));
    }
    ASSERT_EQ(gObjectNumberMap.size(), order.size());
    for (size_t p = 0; p < order.size(); ++p) ASSERT_EQ(gObjectNumberMap.at(built->list[p]), p);
  }
}

// Events with many inputs (readudp over many variables), among actions that
// depend on them: each input loses the event from its dependents, and an
// action looks past it for its last dependent.
TEST_F(OptimiserTest, EventsWithManyInputsAsPlainlyWritten) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 60; ++round) {
    const int n = 60 + static_cast<int>(rng() % 60);
    SGraphShape g = PlainGraph(n);
    const int kinds[] = {kKindAnd, kKindVariable, Kind("write"), Kind("sendmail"), Kind("readudp"), Kind("after")};
    for (int i = 0; i < n; ++i) g.kinds[i] = kinds[rng() % std::size(kinds)];
    // Only events in the second half get inputs. They are taken from lower indices, and a quarter
    // of them list the event twice.
    for (int e = n / 2; e < n; ++e) {
      if (g.kinds[e] != Kind("readudp") && g.kinds[e] != Kind("after")) continue;
      const int inputs = 10 + static_cast<int>(rng() % 40);
      for (int k = 0; k < inputs; ++k) {
        const int in = static_cast<int>(rng() % e);
        g.inputs[e].push_back(in);
        g.dependents[in].push_back(e);
        if (rng() % 4 == 0) g.dependents[in].push_back(e);
      }
    }
    for (int a = 0; a < n; ++a) {
      for (int k = rng() % 3; k > 0; --k) {
        // b may come out as n, and then no link is added.
        const int b = a + 1 + static_cast<int>(rng() % (n - a));
        if (b < n) g.dependents[a].push_back(b);
      }
      std::shuffle(g.dependents[a].begin(), g.dependents[a].end(), rng);
    }
    std::vector<int> rank = Identity(n);
    std::shuffle(rank.begin(), rank.end(), rng);  // the list order: a shuffle of the graph's order
    SGraphShape shuffled = PlainGraph(n);
    for (int i = 0; i < n; ++i) {
      // Object i becomes object rank[i], and every link is renamed the same way.
      shuffled.kinds[rank[i]] = g.kinds[i];
      for (int d : g.dependents[i]) shuffled.dependents[rank[i]].push_back(rank[d]);
      for (int in : g.inputs[i]) shuffled.inputs[rank[i]].push_back(rank[in]);
    }
    SBuilt expected(shuffled);
    SetBlockCounts(shuffled);
    reference::Optimize(expected.list);
    ASSERT_EQ(Run(shuffled), expected.Order()) << "round " << round;
    for (int id = 0; id < n; ++id) {
      ASSERT_EQ(built->Dependents(id), expected.Dependents(id)) << "round " << round << " object " << id;
    }
  }
}

TEST_F(OptimiserTest, EveryDependentOfAnOrdinaryObjectStandsBehindIt) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    Run(RandomGraph(rng, false));
    for (const SProgramObject* o : built->list) {
      // Actions and message-out objects are skipped: the action pass moves them past earlier
      // dependents, and the last pass sends some of them to the end.
      if (o->kind == kKindMessageOut || gActionFunctionSet.count(o->kind)) continue;
      for (const SProgramObject* d : o->dependents) {
        if (d == nullptr) break;
        ASSERT_GT(gObjectNumberMap.at(d), gObjectNumberMap.at(o)) << "round " << round;
      }
    }
  }
}

}  // namespace
