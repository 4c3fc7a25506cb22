#include "parser/objects/program_object.h"

#include <gtest/gtest.h>

#include "core/messages.h"

TEST(ProgramObject, ConstructionDefaults) {
  SProgramObject o;
  EXPECT_EQ(o.kind, 0xffff);
  EXPECT_EQ(o.bitLength, 0);
  EXPECT_EQ(o.dataType, 0);
  EXPECT_EQ(o.Source(), nullptr);
  EXPECT_EQ(o.gate, nullptr);
  EXPECT_FALSE(o.bitLengthSet || o.dataTypeSet || o.typeComplete || o.predefined || o.initialRead);
}

// A dense program (a sum of short operands) makes an object every two
// characters, so the object's size is most of its memory: the parts few
// objects have stay behind one pointer, made only when one is set, and an
// object fits the pool's blocks of 144 bytes.
TEST(ProgramObject, RarePartsAreMadeOnlyWhenSet) {
  SProgramObject o;
  EXPECT_LE(sizeof(SProgramObject), 144u);
  EXPECT_TRUE(o.Attributes().empty() && o.Branches().empty() && o.JoinedName().empty());
  o.SetSource(nullptr);
  EXPECT_EQ(o.extras, nullptr);
  SProgramObject source;
  o.SetSource(&source);
  EXPECT_EQ(o.Source(), &source);
  EXPECT_TRUE(o.HasSourceObject());
  o.Extras().branches.push_back(&source);
  o.SetSource(nullptr);
  EXPECT_FALSE(o.HasSourceObject());
  EXPECT_EQ(o.Branches(), std::vector<SProgramObject*>{&source});
}

TEST(ProgramObject, MergeDataTypeAcceptsAndCompletes) {
  SProgramObject o;
  EXPECT_TRUE(o.MergeDataType(4, 2));
  EXPECT_EQ(o.bitLength, 4);
  EXPECT_EQ(o.dataType, 2);
  EXPECT_TRUE(o.bitLengthSet && o.dataTypeSet && o.typeComplete);
  EXPECT_TRUE(o.MergeDataType(4, 0));
  EXPECT_EQ(o.bitLength, 4);
  EXPECT_EQ(o.dataType, 2);
}

TEST(ProgramObject, MergeNothingStillCompletesWhenBothFlagsAreOn) {
  SProgramObject o;
  o.bitLengthSet = o.dataTypeSet = true;
  EXPECT_FALSE(o.MergeDataType(0, 0));
  EXPECT_TRUE(o.typeComplete);
  SProgramObject fresh;
  EXPECT_FALSE(fresh.MergeDataType(0, 0));
  EXPECT_FALSE(fresh.typeComplete);
}

int MergeCode(SProgramObject& o, int b, int t) {
  try {
    o.MergeDataType(b, t);
  } catch (const NMeldungen::CRuntimeError& e) {
    EXPECT_EQ(e.text, "Falscher Datentyp");
    return e.code;
  }
  return 0;
}

TEST(ProgramObject, MergeConflicts) {
  SProgramObject storedLength;  // the stored value decides, not the flag
  storedLength.bitLength = 4;
  EXPECT_EQ(MergeCode(storedLength, 5, 0), 12);

  SProgramObject variable;  // the flag decides for the data type
  variable.kind = kKindVariable;
  variable.dataType = 3;
  EXPECT_EQ(MergeCode(variable, 0, 2), 0);
  EXPECT_EQ(variable.dataType, 2);
  EXPECT_EQ(MergeCode(variable, 0, 3), 12);

  SProgramObject constant;  // a constant keeps its type whatever the flag says
  constant.kind = kKindConstant;
  constant.dataType = 3;
  EXPECT_EQ(MergeCode(constant, 0, 2), 12);
  SProgramObject untyped;
  untyped.kind = kKindConstant;
  EXPECT_EQ(MergeCode(untyped, 4, 2), 12);
  EXPECT_EQ(untyped.bitLength, 4);  // earlier steps keep what they stored
}

TEST(ProgramObject, DependsOnKindWalksInputsAndEndsOnCycles) {
  SProgramObject a, b, c;
  a.kind = 23;
  b.kind = 26;
  c.kind = 79;
  EXPECT_TRUE(a.DependsOnKind(23));
  EXPECT_FALSE(a.DependsOnKind(79));
  a.inputs = {&b};
  b.inputs = {&c, &a};  // cycle back to a
  EXPECT_TRUE(a.DependsOnKind(79));
  EXPECT_FALSE(a.DependsOnKind(6));
  EXPECT_TRUE(a.IsKind(23));
}
