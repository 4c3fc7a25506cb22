/*
 * Tests two backend passes. FillMissingDataTypes gives bit lengths and data types to input()
 * objects and group addresses. FoldSourceObjects removes every object that has a source and points
 * its references at the end of that source chain. Each test builds a small graph of raw pointers,
 * with the fixture owning every object, then checks the links and gObjectNumberMap after the pass.
 * Two randomized tests run FoldSourceObjects and ReferenceFold, a plain whole-list scan, on
 * identical worlds built from the same seed. They then compare the results as pictures of object
 * indices.
 */
#include "backend/post_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "backend/backend_test_support.h"
#include "backend/object_numbers.h"
#include "parser/objects/object_placement.h"

using namespace backend_test;

namespace {

class PostPassesTest : public testing::Test {
 protected:
  // The fold tests read gObjectNumberMap, a global, so each test starts from ResetGlobals.
  void SetUp() override { ResetGlobals(); }

  // The fixture keeps ownership, so the raw pointers wired between objects stay valid for the
  // whole test.
  SProgramObject* Make(int kind, int bitLength = 0, int dataType = 0) {
    owned.push_back(std::make_unique<SProgramObject>());
    SProgramObject* o = owned.back().get();
    o->kind = kind;
    o->bitLength = bitLength;
    o->dataType = dataType;
    return o;
  }

  // The new input() names only the given address as its input; an input() with no input at all
  // gives status 140 below.
  SProgramObject* InputOf(SProgramObject* address, int bitLength = 0, int dataType = 0) {
    SProgramObject* input = Make(kKindInput, bitLength, dataType);
    input->inputs = {address};
    return input;
  }

  std::vector<std::unique_ptr<SProgramObject>> owned;
};

// The address types follow bit length: 1 bit gives type 1, 5 bits give 4 and 11 bits give 6.
// onFloat stands before its address in the list yet still gets 5 and 4, so the result does not
// depend on list order.
TEST_F(PostPassesTest, FillMissingDataTypes) {
  SProgramObject* bit = Make(kKindGroupAddress, 1, 0);
  SProgramObject* floatAddress = Make(kKindGroupAddress, 5, 0);
  SProgramObject* typedBit = Make(kKindGroupAddress, 1, 2);
  SProgramObject* text = Make(kKindGroupAddress, 11, 0);
  // onBit's address already carries type 2, but the input still gets the default type 1 from its
  // 1-bit length (see below).
  SProgramObject* onBit = InputOf(typedBit);
  SProgramObject* onFloat = InputOf(floatAddress);
  SProgramObject* onText = InputOf(text);
  // An input() that already has a bit length and type keeps both.
  SProgramObject* typed = InputOf(floatAddress, 4, 2);
  // A variable is neither address nor input(), so its type stays 0.
  SProgramObject* variable = Make(kKindVariable, 4, 0);
  // The input() before its address still gets the address's default type.
  ProgramObjectVector objects = {onFloat, bit, floatAddress, typedBit, text,
                                 onBit,   onText, typed, variable};
  FillMissingDataTypes(objects);
  EXPECT_EQ(bit->dataType, 1);
  EXPECT_EQ(floatAddress->dataType, 4);
  EXPECT_EQ(onFloat->bitLength, 5);
  EXPECT_EQ(onFloat->dataType, 4);
  EXPECT_EQ(onBit->bitLength, 1);
  EXPECT_EQ(onBit->dataType, 1);  // bit lengths up to 4 bits take the default
  EXPECT_EQ(onText->dataType, 6);
  EXPECT_EQ(typed->bitLength, 4);
  EXPECT_EQ(typed->dataType, 2);
  EXPECT_EQ(variable->dataType, 0);
  // A filled-in default does not count as an explicitly set type.
  EXPECT_FALSE(bit->dataTypeSet);
}

// An input() whose inputs list is empty is reported as internal error status 140, which Capture
// returns.
TEST_F(PostPassesTest, InputWithoutInputIsInternalError140) {
  ProgramObjectVector objects = {Make(kKindInput)};
  EXPECT_EQ(Capture([&] { FillMissingDataTypes(objects); }).status, 140);
}

// Kind numbers used by the fold tests for a read call, a readknx call and an address() alias.
constexpr int kKindRead = 44;
constexpr int kKindReadKnx = 129;
constexpr int kKindAddress = 65533;

TEST_F(PostPassesTest, FoldHandsReferencesDependentsAndGateToTheSource) {
  // A negated readknx() in a branch: the readknx object takes the gate.
  SProgramObject* source = Make(kKindReadKnx);
  // Trace: the alias's dependents are appended to source's {d1, alias} up to the first null,
  // giving {d1, alias, d1, d2}. The alias is then erased, leaving {d1, d1, d2}; duplicates are
  // kept and the d1 after the null is not copied.
  SProgramObject* d1 = Make(kKindVariable);
  SProgramObject* d2 = Make(kKindVariable);
  SProgramObject* gate = Make(kKindIf);
  SProgramObject* alias = Make(kKindNot);
  SProgramObject* user = Make(kKindPlus);
  alias->SetSource(source);
  alias->dependents = {d1, d2, nullptr, d1};
  alias->gate = gate;
  gate->dependents = {alias, user};
  source->dependents = {d1, alias};
  user->inputs = {alias, d1, alias};
  user->dependents = {alias};
  // The alias stands third, so after it goes the remaining four objects are renumbered 0 to 4 by
  // position.
  ProgramObjectVector objects = {source, d1, alias, d2, gate, user};
  FoldSourceObjects(objects);
  EXPECT_EQ(objects, (ProgramObjectVector{source, d1, d2, gate, user}));
  EXPECT_EQ(source->dependents, (std::vector<SProgramObject*>{d1, d1, d2}));
  EXPECT_EQ(source->gate, gate);
  EXPECT_EQ(gate->dependents, (std::vector<SProgramObject*>{source, user}));
  EXPECT_EQ(user->inputs, (std::vector<SProgramObject*>{source, d1, source}));
  EXPECT_EQ(user->dependents, (std::vector<SProgramObject*>{source}));
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(gObjectNumberMap.at(objects[i]), i);
  EXPECT_EQ(gObjectNumberMap.count(alias), 0u);
}

TEST_F(PostPassesTest, FoldGivesNoGateToASourceThatIsNeverGated) {
  // The kinds that placement never gates: input(), group address, variable,
  // constant, the other address kinds and a slow function (resolve).
  for (int kind : std::vector<int>{kKindInput, kKindGroupAddress, kKindVariable, kKindConstant, kKindMessageOut,
                                   kKindAddress, 65532, 78}) {
    // SCOPED_TRACE tags every failure with the kind that caused it.
    SCOPED_TRACE(kind);
    SProgramObject* source = Make(kind);
    SProgramObject* gate = Make(kKindElse);
    SProgramObject* alias = Make(kKindNot);
    SProgramObject* call = Make(kKindRead);
    SProgramObject* user = Make(kKindEqual);
    SProgramObject* reader = Make(kKindVariable);
    alias->SetSource(source);
    alias->gate = gate;
    alias->dependents = {call};
    call->inputs = {alias};
    call->gate = gate;
    gate->dependents = {alias, call};
    // Another statement, outside the branch, reads the same source.
    source->dependents = {user, alias};
    user->inputs = {source};
    user->dependents = {reader};
    reader->inputs = {user};
    // The alias is only in the gate's dependents, so for these kinds the gate drops it instead of
    // naming the source.
    ProgramObjectVector objects = {source, user, reader, gate, alias, call};
    FoldSourceObjects(objects);
    // The source's {user, alias} becomes {user, call}, with the alias's dependent taking its place
    // after the append and erase.
    EXPECT_EQ(objects, (ProgramObjectVector{source, user, reader, gate, call}));
    EXPECT_EQ(source->gate, nullptr);
    EXPECT_EQ(source->dependents, (std::vector<SProgramObject*>{user, call}));
    // The gate neither re-evaluates the source nor keeps the alias; the
    // call that read the alias keeps its gate and reads the source.
    EXPECT_EQ(gate->dependents, (std::vector<SProgramObject*>{call}));
    EXPECT_EQ(call->gate, gate);
    EXPECT_EQ(call->inputs, (std::vector<SProgramObject*>{source}));
    EXPECT_EQ(user->gate, nullptr);
  }
}

// Both links of the chain are aliases, so both disappear: call reads the group address directly.
// The group address is a kind that takes no gate, so the gate loses negation rather than gaining
// address.
TEST_F(PostPassesTest, FoldThroughAnAddressChainGivesTheGroupAddressNoGate) {
  // read(!address(G)) in a branch: the negation folds through address() into G.
  SProgramObject* address = Make(kKindGroupAddress);
  SProgramObject* addressOf = Make(kKindAddress);
  SProgramObject* gate = Make(kKindIf);
  SProgramObject* negation = Make(kKindNot);
  SProgramObject* call = Make(kKindRead);
  addressOf->SetSource(address);
  addressOf->inputs = {address};
  addressOf->dependents = {negation};
  address->dependents = {addressOf};
  negation->SetSource(addressOf);
  negation->inputs = {addressOf};
  negation->gate = gate;
  negation->dependents = {call};
  call->inputs = {negation};
  call->gate = gate;
  gate->dependents = {negation, call};
  ProgramObjectVector objects = {address, gate, addressOf, negation, call};
  FoldSourceObjects(objects);
  EXPECT_EQ(objects, (ProgramObjectVector{address, gate, call}));
  EXPECT_EQ(address->gate, nullptr);
  EXPECT_EQ(gate->dependents, (std::vector<SProgramObject*>{call}));
  EXPECT_EQ(call->inputs, (std::vector<SProgramObject*>{address}));
  EXPECT_EQ(call->gate, gate);
}

TEST_F(PostPassesTest, FoldFollowsSourceChainsToTheirEnd) {
  // An address() alias of a getaddress() alias of a group address, with the
  // inner alias first in the list.
  SProgramObject* address = Make(kKindGroupAddress);
  SProgramObject* inner = Make(65532);
  SProgramObject* outer = Make(65533);
  SProgramObject* input = Make(kKindInput);
  inner->SetSource(address);
  outer->SetSource(inner);
  outer->dependents = {input};
  input->inputs = {outer};
  // The inner alias comes first but is itself removed, so the fold must follow outer past inner to
  // the group address.
  ProgramObjectVector objects = {address, inner, outer, input};
  FoldSourceObjects(objects);
  EXPECT_EQ(objects, (ProgramObjectVector{address, input}));
  EXPECT_EQ(input->inputs, (std::vector<SProgramObject*>{address}));
  EXPECT_EQ(address->dependents, (std::vector<SProgramObject*>{input}));
}

// With no source links the list keeps its order, and numbers follow position, so b, second, gets
// 1.
TEST_F(PostPassesTest, FoldWithoutAliasesKeepsOrderAndNumbers) {
  SProgramObject* a = Make(kKindConstant);
  SProgramObject* b = Make(kKindVariable);
  b->inputs = {a};
  a->dependents = {b};
  ProgramObjectVector objects = {a, b};
  FoldSourceObjects(objects);
  EXPECT_EQ(objects, (ProgramObjectVector{a, b}));
  EXPECT_EQ(gObjectNumberMap.at(b), 1u);
  EXPECT_EQ(b->inputs, (std::vector<SProgramObject*>{a}));
}

// a and b are each other's source, so neither chain has an end outside the loop. Both still carry
// a source, are dropped, and only the constant remains.
TEST_F(PostPassesTest, FoldEndsOnASourceLoop) {
  SProgramObject* a = Make(65533);
  SProgramObject* b = Make(65533);
  a->SetSource(b);
  b->SetSource(a);
  ProgramObjectVector objects = {a, b, Make(kKindConstant)};
  FoldSourceObjects(objects);
  EXPECT_EQ(objects.size(), 1u);
}

// The fold as its definition reads: for every alias, a scan of the whole
// list.
void ReferenceFold(ProgramObjectVector& objects) {
  // For each alias o, the chain is walked with a seen set (starting with o) until an object with
  // no source or a repeat; s is where it stops. A single pass over the list then updates s and
  // every other listed object, and only listed objects change. So a chain end outside the list
  // gains nothing.
  for (SProgramObject* o : objects) {
    if (o == nullptr || o->Source() == nullptr) continue;
    std::set<const SProgramObject*> seen{o};
    SProgramObject* s = o->Source();
    while (s->Source() != nullptr && seen.insert(s).second) s = s->Source();
    if (s == o) continue;  // its own source: nothing to fold into
    for (SProgramObject* x : objects) {
      if (x == nullptr || x == o) continue;
      if (x == s) {
        for (SProgramObject* d : o->dependents) {
          // Copying stops at the first null dependent, and s is never added to its own dependents.
          if (d == nullptr) break;
          if (d != s) s->dependents.push_back(d);
        }
        s->dependents.erase(std::remove(s->dependents.begin(), s->dependents.end(), o), s->dependents.end());
        // Only a chain end whose kind takes a gate inherits the alias's gate, and it may inherit
        // null.
        if (KindTakesGate(s->kind)) s->gate = o->gate;
      } else {
        // When the chain end takes no gate, the alias's gate drops the alias here before the
        // replace below could turn it into a link to s.
        if (x == o->gate && !KindTakesGate(s->kind)) {
          x->dependents.erase(std::remove(x->dependents.begin(), x->dependents.end(), o), x->dependents.end());
        }
        std::replace(x->dependents.begin(), x->dependents.end(), o, s);
        std::replace(x->inputs.begin(), x->inputs.end(), o, s);
      }
    }
  }
  // Every alias entry leaves the list, including duplicates; null entries are kept by the null
  // check.
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](const SProgramObject* o) { return o && o->HasSourceObject(); }),
                objects.end());
}

// Random objects with source chains and loops, sources outside the list,
// objects listed twice, null entries and self references. A crowded world
// has a few objects that name many of the others, aliases above all, in
// their lists and as their gate, the way one if gates every read of a
// block and one call takes many address calls.
struct SFoldWorld {
  // Holds every object, including the two kept outside the list, which can still be sources,
  // gates, dependents or inputs.
  std::vector<std::unique_ptr<SProgramObject>> owned;
  ProgramObjectVector list;

  // All choices come from one mt19937 stream, so two worlds with the same seed and the same
  // crowded flag build the same graph in the same list order.
  SFoldWorld(unsigned seed, bool crowded = false) {
    std::mt19937 random(seed);
    // Returns a value in [0, n).
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Between 3 and 27 objects.
    const int n = 3 + below(25);
    for (int i = 0; i < n; ++i) owned.push_back(std::make_unique<SProgramObject>());
    // Null about once in twelve, otherwise any object, including the one being filled in, which
    // makes self references possible.
    auto any = [&]() -> SProgramObject* { return below(12) == 0 ? nullptr : owned[below(n)].get(); };
    // Gated and never-gated kinds.
    const int kinds[] = {kKindVariable, kKindPlus, kKindInput, kKindNot, kKindGroupAddress, kKindReadKnx};
    for (auto& o : owned) {
      o->kind = kinds[below(6)];
      // Half the objects get a source, which may be themselves or an unlisted object.
      if (below(2) == 0) o->SetSource(owned[below(n)].get());
      for (int k = below(5); k > 0; --k) o->dependents.push_back(any());
      for (int k = below(4); k > 0; --k) {
        SProgramObject* input = any();
        if (input != nullptr) o->inputs.push_back(input);
      }
      if (below(4) == 0) o->gate = owned[below(n)].get();
    }
    // One to three crowd objects each name 20 to 79 others in dependents or inputs, and about half
    // of those named take the crowd as their gate.
    if (crowded) {
      for (int c = 1 + below(3); c > 0; --c) {
        SProgramObject* crowd = owned[below(n)].get();
        for (int k = 20 + below(60); k > 0; --k) {
          SProgramObject* named = owned[below(n)].get();
          if (below(2) == 0) {
            crowd->dependents.push_back(below(20) == 0 ? nullptr : named);
          } else {
            crowd->inputs.push_back(named);
          }
          if (below(2) == 0) named->gate = crowd;
        }
      }
    }
    // The last two objects stay outside the list.
    for (int i = 0; i + 2 < n; ++i) list.push_back(owned[i].get());
    std::shuffle(list.begin(), list.end(), random);
    // In one case of four an entry is listed a second time.
    if (below(4) == 0 && !list.empty()) list.push_back(list[below(static_cast<int>(list.size()))]);
    // In one case of six a null is inserted at any position, including the end.
    if (below(6) == 0) list.insert(list.begin() + below(static_cast<int>(list.size()) + 1), nullptr);
  }

  // Linear search; gives -1 for null or for a pointer that is not in owned.
  int IndexOf(const SProgramObject* o) const {
    for (size_t i = 0; i < owned.size(); ++i) {
      if (owned[i].get() == o) return static_cast<int>(i);
    }
    return -1;
  }

  // Every pointer as the index of its object.
  std::vector<std::vector<int>> Picture() const {
    // The first row is the list order. Each owned object then adds a row: its gate, its
    // dependents, a -2 separator (since -1 is null) and its inputs. Index pictures let two worlds
    // with different pointers be compared.
    std::vector<std::vector<int>> picture;
    std::vector<int> order;
    for (const SProgramObject* o : list) order.push_back(IndexOf(o));
    picture.push_back(order);
    for (const auto& o : owned) {
      std::vector<int> row{IndexOf(o->gate)};
      for (const SProgramObject* d : o->dependents) row.push_back(IndexOf(d));
      row.push_back(-2);
      for (const SProgramObject* in : o->inputs) row.push_back(IndexOf(in));
      picture.push_back(row);
    }
    return picture;
  }
};

// Beyond matching the reference, every non-null entry left after the fold must have exactly one
// number in gObjectNumberMap.
TEST_F(PostPassesTest, FoldAgreesWithTheWholeListScanOnRandomLists) {
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    SFoldWorld expected(seed);
    SFoldWorld actual(seed);
    ReferenceFold(expected.list);
    FoldSourceObjects(actual.list);
    ASSERT_EQ(actual.Picture(), expected.Picture()) << "seed " << seed;
    for (const SProgramObject* o : actual.list) {
      if (o != nullptr) {
        ASSERT_EQ(gObjectNumberMap.count(o), 1u) << "seed " << seed;
      }
    }
  }
}

// Crowded worlds stress objects with long dependent and input lists, where an alias may occur many
// times.
TEST_F(PostPassesTest, FoldAgreesWithTheWholeListScanWhereOneObjectNamesManyAliases) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    SFoldWorld expected(seed, true);
    SFoldWorld actual(seed, true);
    ReferenceFold(expected.list);
    FoldSourceObjects(actual.list);
    ASSERT_EQ(actual.Picture(), expected.Picture()) << "seed " << seed;
  }
}

}  // namespace
