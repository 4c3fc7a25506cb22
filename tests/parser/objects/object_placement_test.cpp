#include "parser/objects/object_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "core/messages.h"
#include "parser/if_branch_checks.h"
#include "parser/objects/kinds_below.h"
#include "parser/walker_test_support.h"

using walker_test::InternalErrorFrame;
using walker_test::RunUntilExit;

namespace {

SProgramObject* NewObject(ProgramObjectVector& objects, int kind) {
  objects.push_back(new SProgramObject);
  objects.back()->kind = kind;
  return objects.back();
}

// The objects of `perPath`, each at its first entry.
std::vector<SProgramObject*> FirstEntries(const std::vector<SProgramObject*>& perPath) {
  std::vector<SProgramObject*> first;
  for (SProgramObject* object : perPath) {
    if (std::find(first.begin(), first.end(), object) == first.end()) first.push_back(object);
  }
  return first;
}

int WarningCode(SProgramObject* object, SProgramObject* dependent) {
  try {
    CheckRecursion(object, dependent);
  } catch (const NMeldungen::CWarnung& w) {
    EXPECT_EQ(w.text, "Rekursion");
    return w.code;
  }
  return 0;
}

TEST(ObjectPlacement, RecursionCheck) {
  ProgramObjectVector objects;
  SProgramObject* a = NewObject(objects, kKindPlus);
  SProgramObject* b = NewObject(objects, kKindPlus);
  SProgramObject* c = NewObject(objects, kKindPlus);
  EXPECT_EQ(WarningCode(a, a), 7);
  EXPECT_TRUE(a->dependents.empty());
  EXPECT_EQ(WarningCode(a, b), 0);
  EXPECT_EQ(WarningCode(a, b), 0);
  EXPECT_EQ(a->dependents.size(), 1u);
  EXPECT_EQ(WarningCode(b, c), 0);
  EXPECT_EQ(WarningCode(c, a), 7);
  EXPECT_TRUE(c->dependents.empty());
  EXPECT_EQ(WarningCode(b, a), 7);
  EXPECT_EQ(b->dependents, std::vector<SProgramObject*>{c});
}

TEST(ObjectPlacement, LongDependentListsStayFreeOfDuplicates) {
  ProgramObjectVector objects;
  SProgramObject* constant = NewObject(objects, kKindConstant);
  for (int i = 0; i < 100; ++i) CheckRecursion(constant, NewObject(objects, kKindVariable));
  for (int i = 1; i <= 100; i += 7) CheckRecursion(constant, objects[static_cast<std::size_t>(i)]);
  EXPECT_EQ(constant->dependents.size(), 100u);
  // A list that got shorter behind the check's back is read again.
  constant->dependents.resize(40);
  CheckRecursion(constant, objects[60]);
  EXPECT_EQ(constant->dependents.size(), 41u);
  EXPECT_EQ(WarningCode(objects[60], constant), 7);
  EXPECT_EQ(constant->dependents.size(), 41u);
}

TEST(ObjectPlacement, PlacementSteps) {
  ProgramObjectVector objects;
  SProgramObject* parent = NewObject(objects, kKindPlus);
  SProgramObject* gate = NewObject(objects, kKindIf);
  SProgramObject* constant = NewObject(objects, kKindConstant);
  SProgramObject* slow = NewObject(objects, 82);  // sendmail
  SProgramObject* op = NewObject(objects, kKindTimes);
  PlaceObject(objects, 2, 0, true, true, false, 5, true, 1);
  EXPECT_EQ(parent->inputs, std::vector<SProgramObject*>{constant});
  EXPECT_EQ(constant->gate, nullptr);
  EXPECT_EQ(constant->dependents, std::vector<SProgramObject*>{parent});
  EXPECT_EQ(constant->Branches(), std::vector<SProgramObject*>{parent});
  PlaceObject(objects, 3, 0, false, false, false, -1, false, 1);
  EXPECT_EQ(slow->gate, nullptr);
  PlaceObject(objects, 4, 1, false, false, true, -1, true, 1);
  EXPECT_EQ(op->gate, gate);
  EXPECT_EQ(gate->dependents, std::vector<SProgramObject*>{op});
  EXPECT_EQ(op->Branches(), std::vector<SProgramObject*>{gate});
  auto run = RunUntilExit([&] { PlaceObject(objects, 4, 0, false, false, false, -1, false, 1); });
  EXPECT_EQ(run.status, 138);
  EXPECT_EQ(run.out, InternalErrorFrame(138));
}

// A condition under many nested ifs is recorded under each once, in the
// order they place it, whether a parent places it once or again (looked up
// in a set from 33 branches on).
TEST(ObjectPlacement, ManyBranchesRecordEachParentOnce) {
  for (int ifs : {1, 32, 33, 70}) {
    ProgramObjectVector objects;
    SProgramObject* condition = NewObject(objects, kKindVariable);
    std::vector<SProgramObject*> parents;
    for (int i = 0; i < ifs; ++i) parents.push_back(NewObject(objects, kKindIf));
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < ifs; ++i) PlaceObject(objects, 0, i + 1, false, false, false, -1, true, -1);
    }
    PlaceObject(objects, 0, 1, false, false, false, -1, false, -1);  // not recorded
    EXPECT_EQ(condition->Branches(), parents) << ifs << " ifs";
  }
}

// The whole-program cases check every program file against the list of
// never-gated kinds in tests/never_gated_kinds.txt (branch_gates.sh): the
// list must be the placement's own.
TEST(ObjectPlacement, NeverGatedKindsAreTheListOfTheProgramFileCheck) {
  std::ifstream list(std::string(KELBOX_SOURCE_DIR) + "/tests/never_gated_kinds.txt");
  ASSERT_TRUE(list.good());
  std::set<int> listed;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line[0] != '#') listed.insert(std::stoi(line));
  }
  std::set<int> neverGated;
  for (int kind = 0; kind <= 0xffff; ++kind) {
    if (!KindTakesGate(kind)) neverGated.insert(kind);
  }
  EXPECT_EQ(neverGated, listed);
  EXPECT_TRUE(KindTakesGate(kKindPlus));
  EXPECT_TRUE(KindTakesGate(kKindNot));
  EXPECT_TRUE(KindTakesGate(44));  // read
}

TEST(ObjectPlacement, RefusedEdgeKeepsTheInputAndStopsThePlacement) {
  ProgramObjectVector objects;
  SProgramObject* parent = NewObject(objects, kKindPlus);
  SProgramObject* child = NewObject(objects, kKindVariable);
  CheckRecursion(parent, child);
  try {
    PlaceObject(objects, 1, 0, true, true, false, -1, true, -1);
    ADD_FAILURE() << "nothing thrown";
  } catch (const NMeldungen::CWarnung& w) {
    EXPECT_EQ(w.code, 7);
  }
  EXPECT_EQ(parent->inputs, std::vector<SProgramObject*>{child});
  EXPECT_TRUE(child->dependents.empty());
  EXPECT_TRUE(child->Branches().empty());
}

TEST(ObjectPlacement, CollectObjectsOfKind) {
  ProgramObjectVector objects;
  SProgramObject* top = NewObject(objects, kKindPlus);
  SProgramObject* left = NewObject(objects, kKindTimes);
  SProgramObject* right = NewObject(objects, kKindTimes);
  SProgramObject* constant = NewObject(objects, kKindConstant);
  top->inputs = {left, right};
  left->inputs = {constant};
  right->inputs = {constant};
  std::vector<SProgramObject*> list;
  CollectObjectsOfKind(top, kKindConstant, list, nullptr);
  EXPECT_EQ(list, (std::vector<SProgramObject*>{constant, constant}));
  list.clear();
  CollectObjectsOfKind(top, kKindTimes, list, left);
  EXPECT_EQ(list, std::vector<SProgramObject*>{right});
  list.clear();
  CollectObjectsOfKind(left, kKindConstant, list, left);
  EXPECT_EQ(list, std::vector<SProgramObject*>{constant});
  // An input edge that closes a cycle ends the walk.
  constant->inputs = {top};
  list.clear();
  CollectObjectsOfKind(top, kKindTimes, list, nullptr);
  EXPECT_EQ(list, (std::vector<SProgramObject*>{left, right}));
}

// Random input graphs, some with cycles among the inputs, some with long
// chains of single inputs, grown edge by edge and walked between the edges
// from a run of starting objects with one shared mark: the walk once per
// object lists the objects of the walk once per path, in the order of their
// first entries there, each once. Diamonds stacked 40 deep (2^40 paths)
// take one step per object.
TEST(ObjectPlacement, CollectOnceListsTheFirstEntriesOfTheWalkPerPath) {
  const int kinds[] = {142, 78, 126, 23, 26};
  std::mt19937 random(62);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = 3 + random() % 16;
    std::vector<SProgramObject> objects(n);
    for (SProgramObject& object : objects) object.kind = kinds[random() % std::size(kinds)];
    const bool acyclic = round % 2 == 0;
    // Every third graph starts as a chain of plain objects over its last.
    if (round % 3 == 0) {
      for (std::size_t i = 0; i + 1 < n; ++i) {
        if (random() % 4 != 0) objects[i].kind = 23;
        AppendInput(&objects[i], &objects[i + 1]);
      }
    }
    const std::size_t edges = n + random() % n;
    for (std::size_t k = 0; k < edges; ++k) {
      std::size_t from = random() % n;
      std::size_t to = random() % n;
      if (acyclic && from <= to) {
        if (from == to) continue;
        std::swap(from, to);
      }
      AppendInput(&objects[from], random() % 15 == 0 ? nullptr : &objects[to]);
      if (k % 4 != 0 && k + 1 != edges) continue;
      for (int kind : {142, 78, 126}) {
        SProgramObject* excluded = &objects[random() % n];
        std::vector<SProgramObject*> perPath;
        std::vector<SProgramObject*> once;
        const std::uint64_t mark = NewWalkMark();
        for (int start = 0; start < 3; ++start) {
          SProgramObject* object = &objects[random() % n];
          CollectObjectsOfKind(object, kind, perPath, excluded);
          CollectObjectsOfKindOnce(object, kind, once, excluded, mark);
        }
        const std::vector<SProgramObject*> firstEntries = FirstEntries(perPath);
        ASSERT_EQ(once, firstEntries) << "round " << round << " edge " << k;
      }
    }
  }
  std::vector<SProgramObject> diamonds(2 * 40 + 2);
  diamonds.back().kind = 142;
  for (std::size_t level = 0; level < 40; ++level) {
    SProgramObject* top = &diamonds[2 * level];
    SProgramObject* side = &diamonds[2 * level + 1];
    SProgramObject* below = &diamonds[2 * level + 2];
    AppendInput(top, side);
    AppendInput(top, below);
    AppendInput(side, below);
  }
  AppendInput(&diamonds[2 * 40], &diamonds.back());
  std::vector<SProgramObject*> list;
  CollectObjectsOfKindOnce(&diamonds[0], 142, list, nullptr, NewWalkMark());
  EXPECT_EQ(list, std::vector<SProgramObject*>{&diamonds.back()});
}

// The walk once per object after a chain it skipped along gets another way
// to the kind at one of its members, by a new input that reaches the kind
// or by an input that comes to reach it: the skips through that member, and
// those of the objects above it, are found again; those below it stay.
TEST(ObjectPlacement, CollectOnceFindsWhatAChainMemberNewlyLeadsTo) {
  constexpr int kRandom = 85;
  for (std::size_t member = 0; member < 4; ++member) {
    for (bool later : {false, true}) {
      ProgramObjectVector objects;
      // top -> chain[0] -> ... -> chain[3] -> random, each one input.
      SProgramObject* top = NewObject(objects, kKindPlus);
      std::vector<SProgramObject*> chain;
      for (int k = 0; k < 4; ++k) chain.push_back(NewObject(objects, kKindPlus));
      SProgramObject* random = NewObject(objects, kRandom);
      AppendInput(top, chain[0]);
      for (std::size_t k = 0; k + 1 < chain.size(); ++k) AppendInput(chain[k], chain[k + 1]);
      AppendInput(chain.back(), random);
      auto expectWalksAgree = [&](const char* when) {
        for (SProgramObject* start : {top, chain[0], chain[member]}) {
          std::vector<SProgramObject*> perPath;
          std::vector<SProgramObject*> once;
          CollectObjectsOfKind(start, kRandom, perPath, nullptr);
          CollectObjectsOfKindOnce(start, kRandom, once, nullptr, NewWalkMark());
          perPath.erase(std::unique(perPath.begin(), perPath.end()), perPath.end());
          EXPECT_EQ(once, perPath) << when << ", member " << member << (later ? ", later" : "");
        }
      };
      expectWalksAgree("before");
      SProgramObject* other = NewObject(objects, kRandom);
      if (later) {
        SProgramObject* bridge = NewObject(objects, kKindPlus);
        AppendInput(chain[member], bridge);
        expectWalksAgree("bridge");
        AppendInput(bridge, other);
      } else {
        AppendInput(chain[member], other);
      }
      expectWalksAgree("after");
      const std::vector<SProgramObject*> both{random, other};
      std::vector<SProgramObject*> found;
      CollectObjectsOfKindOnce(top, kRandom, found, nullptr, NewWalkMark());
      EXPECT_EQ(found, both) << "member " << member;
    }
  }
}

// The walk once per object over sums that each take the sum before and a
// member of a chain over the random (several ways down at every sum, whose
// lists of what lies below them the walk keeps), after one of the objects
// gets another way down to a second random, by a new input that reaches it
// or by an input that comes to reach it: every walk finds both randoms,
// as the walk once per path does.
TEST(ObjectPlacement, CollectOnceFindsWhatASumOrMemberNewlyLeadsTo) {
  constexpr int kRandom = 85;
  constexpr int kSums = 4;
  for (int changed = 0; changed < 2 * kSums + 1; ++changed) {
    for (bool later : {false, true}) {
      ProgramObjectVector objects;
      SProgramObject* random = NewObject(objects, kRandom);
      // chain[k] -> chain[k - 1] -> ... -> random; sums[k] takes sums[k - 1]
      // (random for the first) and chain[k]; top takes the last sum.
      std::vector<SProgramObject*> chain;
      std::vector<SProgramObject*> sums;
      for (int k = 0; k < kSums; ++k) {
        chain.push_back(NewObject(objects, kKindPlus));
        AppendInput(chain.back(), k == 0 ? random : chain[k - 1]);
        sums.push_back(NewObject(objects, kKindPlus));
        AppendInput(sums.back(), k == 0 ? random : sums[k - 1]);
        AppendInput(sums.back(), chain.back());
      }
      SProgramObject* top = NewObject(objects, kKindPlus);
      AppendInput(top, sums.back());
      std::vector<SProgramObject*> all{top};
      all.insert(all.end(), sums.begin(), sums.end());
      all.insert(all.end(), chain.begin(), chain.end());
      auto expectWalksAgree = [&](const char* when) {
        for (SProgramObject* start : all) {
          std::vector<SProgramObject*> perPath;
          std::vector<SProgramObject*> once;
          CollectObjectsOfKind(start, kRandom, perPath, nullptr);
          CollectObjectsOfKindOnce(start, kRandom, once, nullptr, NewWalkMark());
          const std::vector<SProgramObject*> firstEntries = FirstEntries(perPath);
          EXPECT_EQ(once, firstEntries) << when << ", object " << changed << (later ? ", later" : "");
        }
      };
      expectWalksAgree("before");
      SProgramObject* object = all[static_cast<std::size_t>(changed)];
      SProgramObject* other = NewObject(objects, kRandom);
      if (later) {
        SProgramObject* bridge = NewObject(objects, kKindPlus);
        AppendInput(object, bridge);
        expectWalksAgree("bridge");
        AppendInput(bridge, other);
      } else {
        AppendInput(object, other);
      }
      expectWalksAgree("after");
      std::vector<SProgramObject*> found;
      CollectObjectsOfKindOnce(top, kRandom, found, nullptr, NewWalkMark());
      EXPECT_EQ(found, (std::vector<SProgramObject*>{random, other})) << "object " << changed;
    }
  }
}

// An object on the skips of two kinds: the walk for the second kind, from
// below the first one's skip, keeps its own skip in the object; a new way
// from the object to the first kind is still found from above.
TEST(ObjectPlacement, CollectOnceKeepsTheSkipsOfEveryKindThroughAnObject) {
  constexpr int kRandom = 85;
  constexpr int kPing = 142;
  for (const char* shape : {"chain", "randoms", "pings"}) {
    ProgramObjectVector objects;
    SProgramObject* random = NewObject(objects, kRandom);
    SProgramObject* ping = NewObject(objects, kPing);
    // above -> shared -> {toRandom -> random, toPing -> ping}; shared may
    // also take random or ping a second time (several ways down).
    SProgramObject* toRandom = NewObject(objects, kKindPlus);
    SProgramObject* toPing = NewObject(objects, kKindPlus);
    SProgramObject* shared = NewObject(objects, kKindPlus);
    SProgramObject* above = NewObject(objects, kKindPlus);
    AppendInput(toRandom, random);
    AppendInput(toPing, ping);
    AppendInput(shared, toRandom);
    if (shape[0] == 'r') AppendInput(shared, random);
    AppendInput(shared, toPing);
    if (shape[0] == 'p') AppendInput(shared, ping);
    AppendInput(above, shared);
    std::vector<SProgramObject*> found;
    CollectObjectsOfKindOnce(above, kRandom, found, nullptr, NewWalkMark());
    EXPECT_EQ(found, std::vector<SProgramObject*>{random});
    found.clear();
    CollectObjectsOfKindOnce(shared, kPing, found, nullptr, NewWalkMark());
    EXPECT_EQ(found, std::vector<SProgramObject*>{ping});
    SProgramObject* other = NewObject(objects, kRandom);
    AppendInput(shared, other);
    found.clear();
    CollectObjectsOfKindOnce(above, kRandom, found, nullptr, NewWalkMark());
    EXPECT_EQ(found, (std::vector<SProgramObject*>{random, other})) << shape;
  }
}

// Chains whose members lead to several kinds, walked for each kind in a
// random order while members get other ways down to one kind or two:
// the skips of the kinds through a member are kept side by side, a new way
// to one kind drops only that kind's skips, and every walk lists what the
// walk once per path lists.
TEST(ObjectPlacement, CollectOnceKeepsTheSkipsOfSeveralKindsSideBySide) {
  const int kinds[] = {85, 142, 78, 126};
  std::mt19937 random(73);
  for (int round = 0; round < 200; ++round) {
    ProgramObjectVector objects;
    // chain[0] -> ... -> chain[n - 1] -> bottom, bottom taking one object
    // of each kind, or of some, through a plain object or directly.
    const std::size_t n = 2 + random() % 6;
    std::vector<SProgramObject*> chain;
    for (std::size_t k = 0; k < n; ++k) chain.push_back(NewObject(objects, kKindPlus));
    for (std::size_t k = 0; k + 1 < n; ++k) AppendInput(chain[k], chain[k + 1]);
    for (int kind : kinds) {
      if (random() % 4 == 0) continue;
      SProgramObject* below = NewObject(objects, kind);
      if (random() % 2 == 0) {
        SProgramObject* plain = NewObject(objects, kKindPlus);
        AppendInput(plain, below);
        below = plain;
      }
      AppendInput(chain[random() % n], below);
    }
    for (int step = 0; step < 24; ++step) {
      const int kind = kinds[random() % std::size(kinds)];
      SProgramObject* member = chain[random() % n];
      if (random() % 3 == 0) {
        // Another way to one kind, or to two through a plain object.
        SProgramObject* way = NewObject(objects, kind);
        if (random() % 2 == 0) {
          SProgramObject* plain = NewObject(objects, kKindPlus);
          AppendInput(plain, way);
          AppendInput(plain, NewObject(objects, kinds[random() % std::size(kinds)]));
          way = plain;
        }
        AppendInput(member, way);
        continue;
      }
      std::vector<SProgramObject*> perPath;
      std::vector<SProgramObject*> once;
      CollectObjectsOfKind(member, kind, perPath, nullptr);
      CollectObjectsOfKindOnce(member, kind, once, nullptr, NewWalkMark());
      const std::vector<SProgramObject*> firstEntries = FirstEntries(perPath);
      ASSERT_EQ(once, firstEntries) << "round " << round << " step " << step;
    }
  }
}

}  // namespace

// A branch takes as dependents the collected functions (random, ping, ...)
// that its statements reach through their inputs, at any depth, each kind in
// turn; a branch that reaches none keeps its dependents as they were.
TEST(ObjectPlacement, BranchCollectsTheFunctionsItsStatementsReach) {
  ProgramObjectVector objects;
  SProgramObject* branch = NewObject(objects, kKindIf);
  SProgramObject* statement = NewObject(objects, kKindSet);
  SProgramObject* sum = NewObject(objects, kKindPlus);
  SProgramObject* ping = NewObject(objects, 142);
  SProgramObject* random = NewObject(objects, 85);
  SProgramObject* variable = NewObject(objects, kKindVariable);
  branch->dependents.push_back(statement);
  AppendInput(statement, sum);
  AppendInput(variable, random);
  AppendInput(sum, variable);
  AppendInput(sum, ping);
  CollectBranchFunctions(branch);
  EXPECT_EQ(branch->dependents, (ProgramObjectVector{statement, random, ping}));

  SProgramObject* plain = NewObject(objects, kKindIf);
  SProgramObject* other = NewObject(objects, kKindSet);
  SProgramObject* constant = NewObject(objects, kKindConstant);
  SProgramObject* copy = NewObject(objects, kKindVariable);
  plain->dependents.push_back(other);
  AppendInput(other, copy);
  AppendInput(other, constant);
  AppendInput(copy, constant);
  CollectBranchFunctions(plain);
  EXPECT_EQ(plain->dependents, (ProgramObjectVector{other}));
}
