// Group-address references: quoted names (rule 4), typed literals (rule 21)
// and typed quoted names (rule 24) under the parents that take the address
// itself, under a scene, and as values through their input() objects.
#include <gtest/gtest.h>

#include "core/catalog.h"
#include "core/messages.h"
#include "parser/compile_state.h"
#include "parser/symbol_tables.h"
#include "parser/tree_walker.h"
#include "parser/walker_test_support.h"

using walker_test::MakeNode;
using walker_test::RunUntilExit;

namespace {

constexpr int kPlus = 23;
constexpr int kWrite = 46;
constexpr int kScene = 50;
constexpr int kGetAddress = 65532;

// The literal is split after each \xDC and \xFC escape because a hex escape takes every following
// hex digit, and b and f are hex digits.
const char kUnknown[] = "EIB-Adresse nicht bekannt. \xDC" "berpr\xFC" "fen Sie den ETS Export oder die Schreibweise.";

class GroupAddressRulesTest : public testing::Test {
 protected:
  // Object 0 is a constant named 0, so the first Parent gets index 1 and the objects a reference
  // adds start at index 2.
  void SetUp() override {
    ClearSymbolTables();
    gCatalog = NMeldungen::CKatalog();
    gCompilePhase = kPhaseUserProgram;
    objects.push_back(new SProgramObject());  // object 0
    objects[0]->kind = kKindConstant;
    objects[0]->name = "0";
  }
  void TearDown() override {
    ClearSymbolTables();
    // The phase is a global and is reset so it does not carry into other tests.
    gCompilePhase = 0;
  }

  // A parent object of `kind` at the end of the list; returns its index.
  int Parent(int kind) {
    objects.push_back(new SProgramObject());
    objects.back()->kind = kind;
    return static_cast<int>(objects.size()) - 1;
  }

  // An imported address as the ETS import leaves it.
  SProgramObject* Imported(const std::string& name, const std::string& address, int bitLength, int dataType) {
    SProgramObject* o = new SProgramObject();
    o->kind = kKindGroupAddress;
    o->name = name;
    o->text = "H.M.x";
    // Only the address attribute is set. The bit length always counts as set, the data type only
    // when non-zero, so 0 makes an untyped import.
    o->Extras().attributes["Adresse"] = address;
    o->bitLength = bitLength;
    o->dataType = dataType;
    o->bitLengthSet = true;
    o->dataTypeSet = dataType != 0;
    objects.push_back(o);
    gImportedAddresses[name] = o;
    return o;
  }

  // Compiles one reference under a parent of `kind` at `parent`, as an
  // operand (value) or as a call argument.
  std::string Compile(int rule, const std::string& text, int kind, int parent) {
    SWalkContext context;
    context.parentKind = kind;
    context.parentIndex = parent;
    context.asInput = true;
    // Write and scene parents are not notified. For any other parent the reference lists the
    // parent among its dependents, as the getaddress test shows.
    context.notifyParent = kind != kWrite && kind != kScene;
    return CompileTreeNode(MakeNode(rule, text), objects, context).str();
  }

  // Returns the caught message. If nothing is thrown, it records a failure and returns an empty
  // one; any other exception type leaves the helper.
  template <typename Message>
  Message Thrown(int rule, const std::string& text, int kind, int parent) {
    try {
      Compile(rule, text, kind, parent);
    } catch (const Message& m) {
      return m;
    }
    ADD_FAILURE() << "nothing thrown for " << text;
    return Message("", 0);
  }

  ProgramObjectVector objects;
};

TEST_F(GroupAddressRulesTest, TypedLiteralAsValueGoesThroughItsInputObject) {
  const int plus = Parent(kPlus);
  EXPECT_EQ(Compile(kRuleGroupAddress, "'1/2/3'u08", kPlus, plus), "'1/2/3'u08");
  // Four objects: the constant 0, the sum at 1, the input object at 2 and the address at 3. The
  // input object stands before its address.
  ASSERT_EQ(objects.size(), 4u);
  SProgramObject* input = objects[2];
  SProgramObject* address = objects[3];
  EXPECT_EQ(input->kind, kKindInput);
  EXPECT_EQ(input->name, "input");
  // The input object carries the same bit length and data type as the address: 4 and 2 for u08.
  EXPECT_EQ(input->bitLength, 4);
  EXPECT_EQ(input->dataType, 2);
  EXPECT_EQ(address->kind, kKindGroupAddress);
  EXPECT_EQ(address->name, "'1/2/3'u08");
  EXPECT_EQ(address->bitLength, 4);
  EXPECT_EQ(address->dataType, 2);
  EXPECT_EQ(address->GroupAddress(), 2563u);
  EXPECT_EQ(objects[plus]->inputs, std::vector<SProgramObject*>({input}));
  EXPECT_EQ(input->inputs, std::vector<SProgramObject*>({address}));
  EXPECT_EQ(gVariableTable->at("input('1/2/3'u08)"), input);
  EXPECT_EQ(gImportedAddresses->at("'1/2/3'u08"), address);

  // A second use finds both again; another suffix makes another pair.
  const int second = Parent(kPlus);
  Compile(kRuleGroupAddress, "'1/2/3'u08", kPlus, second);
  // Only the new parent was added, making five objects. The b01 suffix below adds a new input
  // object and address pair at 5 and 6.
  EXPECT_EQ(objects.size(), 5u);
  EXPECT_EQ(objects[second]->inputs, std::vector<SProgramObject*>({input}));
  Compile(kRuleGroupAddress, "'1/2/3'b01", kPlus, second);
  ASSERT_EQ(objects.size(), 7u);
  EXPECT_EQ(objects[6]->name, "'1/2/3'b01");
  EXPECT_EQ(objects[5]->bitLength, 1);
}

TEST_F(GroupAddressRulesTest, InputObjectMadeInsideABranchTakesNoGate) {
  // The input() object is shared by every reader of the address, so the
  // branch that reads it first is not its gate.
  const int gate = Parent(kKindIf);
  const int plus = Parent(kPlus);
  SWalkContext context;
  context.parentKind = kPlus;
  context.parentIndex = plus;
  context.asInput = true;
  context.notifyParent = true;
  context.gateIndex = gate;
  // Indices are: constant 0, if 1, sum 2, input object 3, address 4.
  CompileTreeNode(MakeNode(kRuleGroupAddress, "'1/2/3'u08"), objects, context);
  ASSERT_EQ(objects.size(), 5u);
  SProgramObject* input = objects[3];
  EXPECT_EQ(input->kind, kKindInput);
  EXPECT_EQ(input->gate, nullptr);
  EXPECT_TRUE(objects[gate]->dependents.empty());
  EXPECT_EQ(input->dependents, std::vector<SProgramObject*>({objects[plus]}));
}

TEST_F(GroupAddressRulesTest, LiteralWithSeveralApostrophesNamesTheSameBusAddress) {
  const int plus = Parent(kPlus);
  Compile(kRuleGroupAddress, "''1/2/3''b01", kPlus, plus);
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[3]->name, "''1/2/3''b01");
  // The doubled apostrophes stay in the name but give the same GroupAddress value, 2563, as the
  // single-quoted literal above.
  EXPECT_EQ(objects[3]->GroupAddress(), 2563u);
}

TEST_F(GroupAddressRulesTest, DirectParentsTakeTheAddressItself) {
  const int write = Parent(kWrite);
  Compile(kRuleGroupAddress, "'1/2/3'u08", kWrite, write);
  // Under write the address is the direct input: no input object is made and no input() entry
  // enters the variable table.
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[2]->kind, kKindGroupAddress);
  EXPECT_EQ(objects[write]->inputs, std::vector<SProgramObject*>({objects[2]}));
  EXPECT_EQ(gVariableTable->count("input('1/2/3'u08)"), 0u);

  SProgramObject* licht = Imported("\"Licht-1/0/0\"", "1/0/0", 1, 1);
  Compile(kRuleString, "\"Licht-1/0/0\"", kWrite, write);
  Compile(kRuleTypedString, "\"Licht-1/0/0\"b01", kWrite, write);
  // A quoted name and a typed quoted name both resolve to the imported object and add no objects.
  // The constant, write, the literal address and licht make four.
  EXPECT_EQ(objects[write]->inputs, std::vector<SProgramObject*>({objects[2], licht, licht}));
  EXPECT_EQ(objects.size(), 4u);
}

TEST_F(GroupAddressRulesTest, GetAddressFollowsItsAddress) {
  SProgramObject* licht = Imported("\"Licht-1/0/0\"", "1/0/0", 1, 1);
  const int get = Parent(kGetAddress);
  Compile(kRuleString, "\"Licht-1/0/0\"", kGetAddress, get);
  EXPECT_EQ(licht->dependents, std::vector<SProgramObject*>({objects[get]}));
}

TEST_F(GroupAddressRulesTest, ImportStatementsMakeTheInputObjectOfAnImportedAddress) {
  SProgramObject* licht = Imported("\"Licht-1/0/0\"", "1/0/0", 1, 1);
  gCompilePhase = kPhaseImport;
  const int variable = Parent(kKindVariable);
  // In the import phase a variable parent makes the input object of an imported address and
  // registers it under input(name).
  Compile(kRuleString, "\"Licht-1/0/0\"", kKindVariable, variable);
  ASSERT_EQ(objects.size(), 4u);
  SProgramObject* input = objects[3];
  EXPECT_EQ(input->kind, kKindInput);
  EXPECT_EQ(input->inputs, std::vector<SProgramObject*>({licht}));
  EXPECT_EQ(input->bitLength, 1);
  EXPECT_EQ(input->dataType, 1);
  EXPECT_EQ(gVariableTable->at("input(\"Licht-1/0/0\")"), input);

  // The user program finds it; a typed quoted name types both objects.
  gCompilePhase = kPhaseUserProgram;
  const int plus = Parent(kPlus);
  Compile(kRuleString, "\"Licht-1/0/0\"", kPlus, plus);
  Compile(kRuleTypedString, "\"Licht-1/0/0\"b01", kPlus, plus);
  EXPECT_EQ(objects[plus]->inputs, std::vector<SProgramObject*>({input, input}));
  // Both references reuse that input object, so only the plus parent was added.
  EXPECT_EQ(objects.size(), 5u);
}

TEST_F(GroupAddressRulesTest, UntypedImportedAddressTakesTheTypeOfASuffix) {
  SProgramObject* dimmer = Imported("\"Dimmer-1/0/1\"", "1/0/1", 4, 0);
  gCompilePhase = kPhaseImport;
  Compile(kRuleString, "\"Dimmer-1/0/1\"", kKindVariable, Parent(kKindVariable));
  gCompilePhase = kPhaseUserProgram;
  Compile(kRuleTypedString, "\"Dimmer-1/0/1\"s08", kPlus, Parent(kPlus));
  // The import had data type 0, so the s08 suffix types the address and its input object alike,
  // both to 3.
  EXPECT_EQ(dimmer->dataType, 3);
  EXPECT_EQ(gVariableTable->at("input(\"Dimmer-1/0/1\")")->dataType, 3);
}

TEST_F(GroupAddressRulesTest, SceneArgumentsGiveTheAddressAndItsBitLength) {
  SProgramObject* licht = Imported("\"Licht-1/0/0\"", "1/0/0", 4, 2);
  const int scene = Parent(kScene);
  Compile(kRuleString, "\"Licht-1/0/0\"", kScene, scene);
  Compile(kRuleGroupAddress, "'2/0/0'b01", kScene, scene);
  // Each scene reference adds two inputs: the address, then a constant named by its bit length, 4
  // for licht and 1 for the b01 literal.
  ASSERT_EQ(objects[scene]->inputs.size(), 4u);
  EXPECT_EQ(objects[scene]->inputs[0], licht);
  EXPECT_EQ(objects[scene]->inputs[1]->kind, kKindConstant);
  EXPECT_EQ(objects[scene]->inputs[1]->name, "4");
  EXPECT_EQ(objects[scene]->inputs[1]->bitLength, 4);
  EXPECT_EQ(objects[scene]->inputs[1]->dataType, 2);
  EXPECT_EQ(objects[scene]->inputs[2]->name, "'2/0/0'b01");
  EXPECT_EQ(objects[scene]->inputs[3]->name, "1");
}

TEST_F(GroupAddressRulesTest, UnknownNamesAndBadSuffixes) {
  Imported("\"Licht-1/0/0\"", "1/0/0", 1, 1);
  const int plus = Parent(kPlus);
  const int write = Parent(kWrite);
  // Unknown names end with code 15 whatever the parent; a bad suffix letter or width ends with 18.
  struct Case {
    int rule;
    const char* text;
    int parentKind;
    int parent;
    int code;
  } cases[] = {
      {kRuleString, "\"Lampe\"", kPlus, plus, 15},
      {kRuleString, "\"Lampe\"", kWrite, write, 15},
      {kRuleTypedString, "\"Lampe\"u08", kPlus, plus, 15},
      {kRuleTypedString, "\"Lampe\"u08", kWrite, write, 15},
      {kRuleGroupAddress, "'1/2/3'u99", kWrite, write, 18},
      {kRuleGroupAddress, "'1/2/3'x08", kPlus, plus, 18},
      {kRuleTypedString, "\"Licht-1/0/0\"u99", kWrite, write, 18},
  };
  for (const Case& c : cases) {
    NMeldungen::CSyntaxError e = Thrown<NMeldungen::CSyntaxError>(c.rule, c.text, c.parentKind, c.parent);
    EXPECT_EQ(e.code, c.code) << c.text;
    const std::string message = c.code == 15 ? kUnknown : "Ung\xFCltiger Datentyp";
    // Each message is its text, then the source between > and <, then a trailing space.
    EXPECT_EQ(e.text, message + " in >" + c.text + "< ") << c.text;
  }
  // The name is known, but u08 differs from its import with bit length 1 and data type 1. That
  // ends in a runtime error with code 12 rather than a syntax error.
  NMeldungen::CRuntimeError conflict =
      Thrown<NMeldungen::CRuntimeError>(kRuleTypedString, "\"Licht-1/0/0\"u08", kWrite, write);
  EXPECT_EQ(conflict.code, 12);
}

TEST_F(GroupAddressRulesTest, UnknownNameUnderASceneIsApplicationError9) {
  const int scene = Parent(kScene);
  // Under a scene an unknown name ends the process with status 9 instead of throwing, so
  // RunUntilExit captures the exit status and the output.
  walker_test::SRun run = RunUntilExit([&] { Compile(kRuleString, "\"Lampe\"", kScene, scene); });
  EXPECT_EQ(run.status, 9);
  EXPECT_NE(run.out.find("EIB-Adresse fehlerhaft importiert oder falsche ETS3 Version:>\"Lampe\"<"),
            std::string::npos);
}

}  // namespace
