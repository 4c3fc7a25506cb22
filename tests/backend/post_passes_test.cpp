#include "backend/post_passes.h"

#include <gtest/gtest.h>

#include <memory>

#include "backend/backend_test_support.h"
#include "backend/object_numbers.h"

using namespace backend_test;

namespace {

class PostPassesTest : public testing::Test {
 protected:
  void SetUp() override { ResetGlobals(); }

  SProgramObject* Make(int kind, int bitLength = 0, int dataType = 0) {
    owned.push_back(std::make_unique<SProgramObject>());
    SProgramObject* o = owned.back().get();
    o->kind = kind;
    o->bitLength = bitLength;
    o->dataType = dataType;
    return o;
  }

  SProgramObject* InputOf(SProgramObject* address, int bitLength = 0, int dataType = 0) {
    SProgramObject* input = Make(kKindInput, bitLength, dataType);
    input->inputs = {address};
    return input;
  }

  std::vector<std::unique_ptr<SProgramObject>> owned;
};

TEST_F(PostPassesTest, FillMissingDataTypes) {
  SProgramObject* bit = Make(kKindGroupAddress, 1, 0);
  SProgramObject* floatAddress = Make(kKindGroupAddress, 5, 0);
  SProgramObject* typedBit = Make(kKindGroupAddress, 1, 2);
  SProgramObject* text = Make(kKindGroupAddress, 11, 0);
  SProgramObject* onBit = InputOf(typedBit);
  SProgramObject* onFloat = InputOf(floatAddress);
  SProgramObject* onText = InputOf(text);
  SProgramObject* typed = InputOf(floatAddress, 4, 2);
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
  EXPECT_FALSE(bit->dataTypeSet);
}

TEST_F(PostPassesTest, InputWithoutInputIsInternalError140) {
  ProgramObjectVector objects = {Make(kKindInput)};
  EXPECT_EQ(Capture([&] { FillMissingDataTypes(objects); }).status, 140);
}

TEST_F(PostPassesTest, FoldHandsReferencesDependentsAndGateToTheSource) {
  SProgramObject* source = Make(kKindGroupAddress);
  SProgramObject* d1 = Make(kKindVariable);
  SProgramObject* d2 = Make(kKindVariable);
  SProgramObject* gate = Make(kKindIf);
  SProgramObject* alias = Make(65533);
  SProgramObject* user = Make(kKindPlus);
  alias->source = source;
  alias->dependents = {d1, d2, nullptr, d1};
  alias->gate = gate;
  source->dependents = {d1, alias};
  user->inputs = {alias, d1, alias};
  user->dependents = {alias};
  ProgramObjectVector objects = {source, d1, alias, d2, gate, user};
  FoldSourceObjects(objects);
  EXPECT_EQ(objects, (ProgramObjectVector{source, d1, d2, gate, user}));
  EXPECT_EQ(source->dependents, (std::vector<SProgramObject*>{d1, d1, d2}));
  EXPECT_EQ(source->gate, gate);
  EXPECT_EQ(user->inputs, (std::vector<SProgramObject*>{source, d1, source}));
  EXPECT_EQ(user->dependents, (std::vector<SProgramObject*>{source}));
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(gObjectNumberMap.at(objects[i]), i);
  EXPECT_EQ(gObjectNumberMap.count(alias), 0u);
}

TEST_F(PostPassesTest, FoldFollowsSourceChainsToTheirEnd) {
  // An address() alias of a getaddress() alias of a group address, with the
  // inner alias first in the list.
  SProgramObject* address = Make(kKindGroupAddress);
  SProgramObject* inner = Make(65532);
  SProgramObject* outer = Make(65533);
  SProgramObject* input = Make(kKindInput);
  inner->source = address;
  outer->source = inner;
  outer->dependents = {input};
  input->inputs = {outer};
  ProgramObjectVector objects = {address, inner, outer, input};
  FoldSourceObjects(objects);
  EXPECT_EQ(objects, (ProgramObjectVector{address, input}));
  EXPECT_EQ(input->inputs, (std::vector<SProgramObject*>{address}));
  EXPECT_EQ(address->dependents, (std::vector<SProgramObject*>{input}));
}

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

TEST_F(PostPassesTest, FoldEndsOnASourceLoop) {
  SProgramObject* a = Make(65533);
  SProgramObject* b = Make(65533);
  a->source = b;
  b->source = a;
  ProgramObjectVector objects = {a, b, Make(kKindConstant)};
  FoldSourceObjects(objects);
  EXPECT_EQ(objects.size(), 1u);
}

}  // namespace
