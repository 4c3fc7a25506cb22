/*
 * Tests how an assignment statement compiles through the statement test fixture. It covers
 * definitions that register variables with input edges, declaration and naming errors with their
 * codes and texts, and predefined constants guarded by the compile phase. It also covers constant
 * texts recorded by variable name, cycles met while placing a variable, set objects made inside a
 * branch, the import and macro phases, and a lone identifier filling a target object. Tests set
 * global compiler state (phase, statement index, macro line count, verbose) directly before each
 * compile.
 */
#include <gtest/gtest.h>

#include "core/messages.h"
#include "parser/objects/object_placement.h"
#include "parser/statement_test_support.h"
#include "parser/walker_test_support.h"

using statement_test::CodeThrown;
using walker_test::RunUntilExit;

namespace {

// Adds CompileIn, which compiles one parsed line under a caller's walk context, so a statement can
// be placed under a parent object or as a branch.
class Assignments : public statement_test::StatementTest {
 public:
  using StatementTest::Compile;

  // Compiles `line` under the context given instead of at top level.
  std::string CompileIn(const std::string& line, const SWalkContext& context) {
    // A line that does not parse in full is reported as a failure, yet its first tree is still
    // compiled.
    ParseResult parsed = ParseStatementLine(line);
    EXPECT_TRUE(parsed.full);
    return CompileTreeNode(parsed.trees.front(), objects, context).str();
  }
};

TEST_F(Assignments, DefinitionMakesARegisteredVariable) {
  // The text after // is not kept: the variable's text is the statement without spaces, a=1.
  Compile("a = 1 // set a");
  SProgramObject* a = Symbol("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(objects[0]->name, "0");
  EXPECT_EQ(a->kind, kKindVariable);
  EXPECT_EQ(a->text, "a=1");
  EXPECT_EQ(gVariableTable.count("aa=1"), 0u);
  ASSERT_EQ(a->inputs.size(), 1u);
  // The literal 1 becomes its own object, named by its text and linked both ways: it is a's input
  // and a is its only dependent.
  EXPECT_EQ(a->inputs[0], Symbol("1"));
  EXPECT_EQ(Symbol("1")->dependents, std::vector<SProgramObject*>{a});
  EXPECT_FALSE(a->predefined);
  // Names are case-sensitive.
  Compile("A = 1");
  EXPECT_NE(Symbol("A"), a);
}

TEST_F(Assignments, DeclarationErrors) {
  Compile("a = 1");
  std::string text;
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "a = 2", &text), 35);
  EXPECT_EQ(text, "Deklaration der Variable muss eindeutig sein in >a=2< ");
  // In "b c = 1" the message quotes only the = node, >=<, not the whole line.
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "b c = 1", &text), 5);
  EXPECT_EQ(text, "Deklaration erwartet: x=y in >=< ");
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "$x_1 = 1", &text), 23);
  EXPECT_EQ(text, "Ung\xFCltiger Variablenname in >$x_1<  in >=< ");
  // Both $x_1 and __u are refused as names, with codes 23 and 83, and the name's message is
  // followed by the = context.
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "__u = 1", &text), 83);
  EXPECT_EQ(text, "Ung\xFCltiger Variablenname in >__u<  in >=< ");
}

TEST_F(Assignments, PredefinedConstantsCannotBeRedefined) {
  // Variables made in the predefined phase are marked predefined; only after the switch to the
  // user phase does redefining one throw 24.
  gCompilePhase = kPhasePredefined;
  Compile("PI=3.141592653590f32");
  Compile("MONTAG=1");
  EXPECT_TRUE(Symbol("PI")->predefined);
  gCompilePhase = kPhaseUserProgram;
  std::string text;
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "PI = 3", &text), 24);
  EXPECT_EQ(text, "Vordefinierte Variable kann nicht neu definiert werden in >PI=3< ");
}

TEST_F(Assignments, ConstantsCompiledAfterTheProgramCannotBeAssignedEither) {
  // The version constant has no object while the program is compiled: its
  // name alone refuses the user's definition; the compiler's own statement
  // of it then compiles.
  gCompilePhase = kPhaseUserProgram;
  std::string text;
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "KelcompVersion = 1", &text), 24);
  EXPECT_EQ(text, "Vordefinierte Variable kann nicht neu definiert werden in >KelcompVersion=1< ");
  // Reading the name is allowed in the user program; only assigning it is refused.
  Compile("x = KelcompVersion");
  // A statement going through CompileStatementList defines the name despite the refusal above, and
  // the object's text is that statement.
  CompileStatementList({"KelcompVersion=2.312f32"}, objects);
  EXPECT_EQ(Symbol("KelcompVersion")->text, "KelcompVersion=2.312f32");
}

TEST_F(Assignments, PredefinedConstantsCannotBeSetInABranch) {
  gCompilePhase = kPhasePredefined;
  Compile("EIN=1b01");
  Compile("AUS=0b01");
  gCompilePhase = kPhaseUserProgram;
  Compile("e = 1b01");
  // The message is that of the assignment at top level: the branch and the
  // if statements around it add no context.
  std::string text;
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "if e == 1b01 then r = 1 else { EIN = AUS } endif", &text),
            24);
  EXPECT_EQ(text, "Vordefinierte Variable kann nicht neu definiert werden in >EIN=AUS< ");
  // A statement list around the if adds its context as at top level.
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "s = 1; if e == 1b01 then EIN = AUS endif", &text), 24);
  EXPECT_EQ(text, "Vordefinierte Variable kann nicht neu definiert werden in >EIN=AUS<  in >s=1;< ");
  // Reading one in a branch, and the compiler's own statements, compile.
  Compile("if e == 1b01 then r = EIN endif");
  CompileStatementList({"if e == 1b01 then EIN = AUS endif"}, objects);
}

TEST_F(Assignments, ConstantValuesByVariableName) {
  Compile("b = 255u08");
  Compile("c = 7");
  Compile("d = 0xff");
  Compile("p = 3.141592653590f32");
  Compile("q = 0.25");
  Compile("r = 1.5e10f32");
  Compile("u = 2.5e-05");
  Compile("s = 1b01");
  Compile("t = 1399u16");
  // Integer constants are kept as decimal text, so 0xff is stored as 255; real constants keep
  // their digits with the f32 suffix dropped, so 1.5e10f32 gives 1.5e10.
  EXPECT_EQ(gByteConstantTexts.at("b"), "255");
  EXPECT_EQ(gByteConstantTexts.at("c"), "7");
  EXPECT_EQ(gByteConstantTexts.at("d"), "255");
  EXPECT_EQ(gFloatConstantTexts.at("p"), "3.141592653590");
  EXPECT_EQ(gFloatConstantTexts.at("q"), "0.25");
  EXPECT_EQ(gFloatConstantTexts.at("r"), "1.5e10");
  EXPECT_EQ(gFloatConstantTexts.at("u"), "2.5e-05");
  // d and q also map to the constant object itself, named by its decimal text. The b01 constant s
  // is in none of the three tables, and the u16 constant t has no object entry.
  EXPECT_EQ(gConstantObjectsByName.at("d"), Symbol("255"));
  EXPECT_EQ(gConstantObjectsByName.at("q"), Symbol("0.25"));
  EXPECT_EQ(gByteConstantTexts.count("s") + gFloatConstantTexts.count("s") + gConstantObjectsByName.count("s"), 0u);
  EXPECT_EQ(gConstantObjectsByName.count("t"), 0u);
}

TEST_F(Assignments, CycleWhilePlacingTheVariableIsSwallowed) {
  Compile("x = 1");
  // A parent that the variables to be assigned already trigger.
  objects.push_back(new SProgramObject);
  const int parent = static_cast<int>(objects.size() - 1);
  objects.back()->kind = kKindPlus;
  for (const char* name : {"w", "v"}) {
    DefineSymbolObject(name, objects, kKindVariable, 0, 0, true);
    // Each variable is defined and then passed with the parent to CheckRecursion. Placing w or v
    // under that parent again is the cycle the compiles below meet.
    CheckRecursion(objects[static_cast<std::size_t>(parent)], Symbol(name));
  }
  SWalkContext context;
  context.parentKind = kKindPlus;
  context.parentIndex = parent;
  context.notifyParent = true;
  // Both runs end with status -1, unlike the 7 of the self-referencing run below. The cycle prints
  // nothing at verbose 0 and a warning naming v at verbose 1.
  auto quiet = RunUntilExit([&] { EXPECT_EQ(CompileIn("w = 3", context), "w=3"); });
  EXPECT_EQ(quiet.status, -1);
  EXPECT_EQ(quiet.out, "");
  gSettings.verbose = 1;
  auto loud = RunUntilExit([&] { EXPECT_EQ(CompileIn("v = 3", context), "v=3"); });
  EXPECT_EQ(loud.status, -1);
  EXPECT_EQ(loud.out, "\n !Warnung: Rekursion >v< \n");
  // The statement went on: the value is the variable's input, the refused
  // edge is not there.
  EXPECT_EQ(Symbol("v")->inputs, std::vector<SProgramObject*>{Symbol("3")});
  EXPECT_TRUE(Symbol("v")->dependents.empty());
  EXPECT_EQ(Symbol("v")->text, "v=3");
}

TEST_F(Assignments, VariableDependingOnItselfEndsTheRun) {
  // a = a makes the variable its own input; the run stops with status 7, and the output ends with
  // the same code after EC:.
  auto run = RunUntilExit([&] { Compile("a = a"); });
  EXPECT_EQ(run.status, 7);
  EXPECT_NE(run.out.find("  !Unerlaubte Rekursion >a=f(a)< \n EC:7\n"), std::string::npos);
}

TEST_F(Assignments, InsideABranchASetObjectIsMade) {
  Compile("b = 0");
  objects.push_back(new SProgramObject);
  const int ifIndex = static_cast<int>(objects.size() - 1);
  SProgramObject* ifObject = objects.back();
  ifObject->kind = kKindIf;
  SWalkContext branch;
  branch.parentKind = kKindIf;
  branch.parentIndex = ifIndex;
  branch.notifyChild = true;
  branch.gateIndex = ifIndex;
  // With an if as parent and gate, the assignment becomes a set object instead of redefining b,
  // and its text gets the --Set suffix.
  EXPECT_EQ(CompileIn("b = 9", branch), "b=9--Set");
  // The new constant 9 was appended last; the set object took its place.
  SProgramObject* set = objects.back();
  EXPECT_EQ(set->kind, kKindSet);
  EXPECT_EQ(set->name, "=");
  EXPECT_EQ(objects[static_cast<std::size_t>(ifIndex + 1)], Symbol("9"));
  EXPECT_EQ(set->inputs, (std::vector<SProgramObject*>{Symbol("b"), Symbol("9")}));
  EXPECT_EQ(set->gate, ifObject);
  EXPECT_EQ(ifObject->dependents, std::vector<SProgramObject*>{set});
  EXPECT_EQ(set->text, "b=9--Set");
  // The constant 9 is found just after the if, where the exchange moved it when the set object
  // went last.
  EXPECT_EQ(FindImportedAddressObject("9", objects), ifIndex + 1);
  // Any number of sets of one variable; no object appended: no exchange.
  const std::size_t before = objects.size();
  EXPECT_EQ(CompileIn("b = 9", branch), "b=9--Set");
  // The second compile reuses the object for 9, so only the new set is appended.
  EXPECT_EQ(objects.size(), before + 1);
  EXPECT_EQ(objects.back()->kind, kKindSet);
}

TEST_F(Assignments, ImportStatementsCompileOnlyTheValue) {
  gCompilePhase = kPhaseImport;
  // In the import phase the target gets no symbol and only the value is compiled; the returned
  // text is = followed by the value.
  Compile("$x_4 = 5");
  EXPECT_EQ(Symbol("$x_4"), nullptr);
  EXPECT_NE(Symbol("5"), nullptr);
  ParseResult parsed = ParseStatementLine("$x_4=6");
  EXPECT_EQ(CompileTreeNode(parsed.trees.front(), objects, SWalkContext{}), "=6");
}

TEST_F(Assignments, UnderscoreNamesBelongToMacroCode) {
  gCompileStatementIndex = 3;
  gMacroLineCount = 3;
  // A double-underscore name is refused with 83 at statement index 3 with 3 macro lines. It is
  // accepted at index 4, on an expanded line and in the macro function phase.
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "__a = 1"), 83);
  gCompileStatementIndex = 4;
  Compile("__b = 1");
  gCompileStatementIndex = 0;
  gCompileLineIsExpanded = true;
  Compile("__c = 1");
  gCompileLineIsExpanded = false;
  gCompilePhase = kPhaseMacroFunction;
  Compile("__d = 1");
  EXPECT_NE(Symbol("__d"), nullptr);
}

TEST_F(Assignments, IdentifierFillsTheTargetObject) {
  objects.push_back(new SProgramObject);
  objects.push_back(new SProgramObject);
  SWalkContext context;
  context.targetIndex = 1;
  ParseResult parsed = ParseStatementLine("z");
  // targetIndex names an existing object to fill, so the unknown z takes over objects[1] instead
  // of being appended, and the size stays 2.
  CompileTreeNode(parsed.trees.front(), objects, context);
  EXPECT_EQ(objects.size(), 2u);
  EXPECT_EQ(Symbol("z"), objects[1]);
  EXPECT_EQ(objects[1]->kind, kKindVariable);
  EXPECT_EQ(objects[1]->name, "z");
  // A known name leaves the target alone.
  objects.push_back(new SProgramObject);
  context.targetIndex = 2;
  CompileTreeNode(parsed.trees.front(), objects, context);
  // z is known by now, so the new target keeps its unassigned kind.
  EXPECT_EQ(objects[2]->kind, kKindUnassigned);
}

}  // namespace
