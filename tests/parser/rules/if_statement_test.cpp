/*
 * Tests how if statements, statement lists and branch checks compile, using the StatementCompiler
 * from the support header. Most tests build a fresh compiler, define the variables with
 * CompileAll, compile one line, then look up program objects by kind: the then object, the else
 * object, the equality conditions and the Set objects. They then check the inputs, dependents and
 * gate links between those objects. Errors are caught in one of two ways: Refusal catches a thrown
 * message, while RunUntilExit captures the status and output of a run that ends. Some tests build
 * parse nodes directly with MakeNode to reach the if rule with parts the grammar would never leave
 * out.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/messages.h"
#include "parser/rules/rule_handlers.h"
#include "parser/statement_compiler_support.h"

using statement_test::Contains;
using statement_test::FakeCallRule;
using statement_test::StatementCompiler;
using walker_test::MakeNode;
using walker_test::RunUntilExit;
using walker_test::ScopedRuleHandler;

namespace {

// The message and code a line is refused with.
struct SRefusal {
  std::string text;
  int code = 0;
};

// Compiles the line and returns the text and code of the first thrown Message; other exception
// types propagate. If the line is accepted, it records a non-fatal failure and returns an empty
// text with code 0, so the caller's own checks fail as well.
template <typename Message>
SRefusal Refusal(StatementCompiler& compiler, const std::string& line) {
  try {
    compiler.Compile(line);
  } catch (const Message& m) {
    return {m.text, m.code};
  }
  ADD_FAILURE() << "accepted: " << line;
  return {};
}

// Builds the output expected when a run ends on an application error; for example, message "X"
// with code 51 gives "\n \n!! Anwendungsfehler !!\n  X\n EC:51\n" followed by the exit line.
std::string ApplicationErrorOutput(const std::string& message, int code) {
  return "\n \n!! Anwendungsfehler !!\n  " + message + "\n EC:" + std::to_string(code) + "\n" +
         walker_test::ExitLine();
}

ParseTreeNode Name(const char* name) { return MakeNode(kRuleIdentifier, name); }
// A node of kRuleNone carries only its text, as the keywords then, else and endif do in a
// hand-built if node.
ParseTreeNode Token(const char* text) { return MakeNode(kRuleNone, text); }
ParseTreeNode Assign(const char* target, const char* value) {
  return MakeNode(kRuleAssignment, "=", {Name(target), MakeNode(kRuleInteger, value)});
}

}  // namespace

TEST(IfStatement, ThenObjectOverTheConditionTriggersTheBranch) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 0"});
  // The returned text drops blanks, marks the branch assignment with "--Set" and ends with "endif
  // ".
  EXPECT_EQ(compiler.Compile("if a == 1 then b = 2 endif"), "if_then a==1 then b=2--Set endif ");
  const auto thens = compiler.OfKind(kKindIf);
  ASSERT_EQ(thens.size(), 1u);
  const SProgramObject& then = *thens[0];
  EXPECT_EQ(then.name, "if_then");
  EXPECT_EQ(then.text, "if_then a==1 then b=2--Set endif ");
  // Bit length 1 and data type 1 are the values the literal tests give the constant 1b01.
  EXPECT_EQ(then.bitLength, 1);
  EXPECT_EQ(then.dataType, 1);
  EXPECT_TRUE(then.bitLengthSet && then.dataTypeSet);
  const SProgramObject* equal = compiler.OfKind(kKindEqual).at(0);
  // OfKind's entry is held here as a const pointer, while inputs holds non-const pointers, hence
  // the cast.
  EXPECT_EQ(then.inputs, std::vector<SProgramObject*>{const_cast<SProgramObject*>(equal)});
  EXPECT_TRUE(Contains(equal->dependents, thens[0]));
  const auto sets = compiler.OfKind(kKindSet);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(then.dependents, std::vector<SProgramObject*>{sets[0]});
  // Each Set object in a branch records its if or else object as its gate.
  EXPECT_EQ(sets[0]->gate, thens[0]);
  EXPECT_TRUE(compiler.OfKind(kKindElse).empty());
  // At top level the condition records no owner.
  EXPECT_TRUE(equal->Branches().empty());
}

TEST(IfStatement, ElseObjectOverASecondCopyOfTheCondition) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 0"});
  // The returned text is the then object's alone; the else branch shows up only in the else
  // object's text, which repeats the condition.
  EXPECT_EQ(compiler.Compile("if a == 1 then b = 2 else b = 3 endif"), "if_then a==1 then b=2--Set endif ");
  const SProgramObject* then = compiler.OfKind(kKindIf).at(0);
  const auto elses = compiler.OfKind(kKindElse);
  ASSERT_EQ(elses.size(), 1u);
  const SProgramObject& other = *elses[0];
  EXPECT_EQ(other.name, "if_else");
  EXPECT_EQ(other.text, "if_else a==1 then b=3--Set endif ");
  EXPECT_EQ(other.bitLength, 1);
  EXPECT_EQ(other.dataType, 1);
  const auto equals = compiler.OfKind(kKindEqual);
  ASSERT_EQ(equals.size(), 2u);
  EXPECT_EQ(then->inputs, std::vector<SProgramObject*>{equals[0]});
  EXPECT_EQ(other.inputs, std::vector<SProgramObject*>{equals[1]});
  // Both copies read the same inputs, so each branch object depends on a condition of its own over
  // the same variable.
  EXPECT_EQ(equals[0]->inputs, equals[1]->inputs);
  EXPECT_EQ(equals[1]->inputs.at(0), compiler.Named("a"));
  const auto sets = compiler.OfKind(kKindSet);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]->gate, then);
  EXPECT_EQ(sets[1]->gate, elses[0]);
  EXPECT_EQ(other.dependents, std::vector<SProgramObject*>{sets[1]});
}

TEST(IfStatement, KeywordsInAnyLetterCase) {
  // The symbol tables are global: one compile after the other.
  std::vector<std::string> texts;
  std::vector<std::size_t> sizes;
  // Each spelling gets its own compiler; equal texts and equal object counts show that upper-case
  // keywords compile exactly as lower-case ones.
  for (const char* line : {"if a == 1 then b = 1 else b = 2 endif", "IF a == 1 THEN b = 1 ELSE b = 2 ENDIF"}) {
    StatementCompiler compiler;
    compiler.CompileAll({"a = 1", "b = 0"});
    texts.push_back(compiler.Compile(line));
    texts.push_back(compiler.OfKind(kKindElse).at(0)->text.str());
    sizes.push_back(compiler.objects.size());
  }
  // Even indexes hold the statement texts, odd ones the else objects' texts.
  EXPECT_EQ(texts[0], texts[2]);
  EXPECT_EQ(texts[1], texts[3]);
  EXPECT_EQ(sizes[0], sizes[1]);
}

TEST(IfStatement, BranchesAsBlocksListsAndWithComments) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 0", "c = 0"});
  // A braced block keeps its braces in the text, and each of its statements becomes a dependent of
  // the then object.
  EXPECT_EQ(compiler.Compile("if a then {b = 1; c = 2} else c = 3 endif"),
            "if_then a then {b=1--Set;c=2--Set} endif ");
  EXPECT_EQ(compiler.OfKind(kKindIf).at(0)->dependents.size(), 2u);
  EXPECT_EQ(compiler.OfKind(kKindElse).at(0)->dependents.size(), 1u);
  // A comment before a branch statement keeps the statement.
  EXPECT_EQ(compiler.Compile("if a then /* c */ b = 4 endif // d"), "if_then a then b=4--Set endif ");
  EXPECT_EQ(compiler.OfKind(kKindIf).at(1)->dependents.size(), 1u);
  // Comments give no text: the if object's text, and the statement's, are
  // those of the statement without them.
  EXPECT_EQ(compiler.Compile("/* c */ if a then { /* c */ b = 5 } endif"), "if_then a then {b=5--Set} endif ");
  EXPECT_EQ(compiler.OfKind(kKindIf).at(2)->text, "if_then a then {b=5--Set} endif ");
  // The statements after else, comments dropped, go only to the else object and its text.
  compiler.Compile("if a then /* c */ b = 6; /* d */ c = 7 /* e */ else /* f */ c = 8; b = 9 endif");
  EXPECT_EQ(compiler.OfKind(kKindIf).at(3)->text, "if_then a then b=6--Set;c=7--Set endif ");
  EXPECT_EQ(compiler.OfKind(kKindElse).at(1)->text, "if_else a then c=8--Set;b=9--Set endif ");
}

TEST(IfStatement, NestedIfKeepsTheOuterGate) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 0", "c = 0"});
  compiler.Compile("if a == 1 then if b == 1 then c = 1 endif endif");
  const auto thens = compiler.OfKind(kKindIf);
  ASSERT_EQ(thens.size(), 2u);
  SProgramObject* outer = thens[0];
  SProgramObject* inner = thens[1];
  // The inner if is gated by the outer one, and so is its condition, which also records the inner
  // if as its branch, unlike a top-level condition.
  EXPECT_EQ(inner->gate, outer);
  EXPECT_TRUE(Contains(outer->dependents, inner));
  const SProgramObject* innerCondition = inner->inputs.at(0);
  EXPECT_EQ(innerCondition->kind, kKindEqual);
  EXPECT_EQ(innerCondition->gate, outer);
  EXPECT_EQ(innerCondition->Branches(), std::vector<SProgramObject*>{inner});
  // The inner if's text, with its trailing blank, stands inside the outer text, hence the two
  // blanks before the last endif.
  EXPECT_EQ(outer->text, "if_then a==1 then if_then b==1 then c=1--Set endif  endif ");
}

TEST(IfStatement, WithoutEndifIsError51WithoutContext) {
  for (const char* line : {"if a == 1 then b = 1", "if a == 1 then b = 1 else b = 2"}) {
    StatementCompiler compiler;
    compiler.CompileAll({"a = 1", "b = 0"});
    const SRefusal refusal = Refusal<NMeldungen::CSyntaxError>(compiler, line);
    EXPECT_EQ(refusal.code, 51) << line;
    // The text has no " in >if_" context appended, unlike the branch-check refusals.
    EXPECT_EQ(refusal.text, "\"endif\" fehlt.") << line;
  }
}

// The nodes list condition, then, statement, optionally else and statement, and endif; each case
// leaves one part out, and the handler ends the run with status 51 instead of throwing.
TEST(IfStatement, MissingPartsEndTheRun) {
  struct SCase {
    std::vector<ParseTreeNode> children;
    const char* message;
  };
  const SCase cases[] = {
      {{Token("then"), Assign("b", "1"), Token("endif")}, "Die Bedingung des if-Ausdrucks fehlt!"},
      {{Name("a"), Token("then"), Token("endif")}, "Keine Anweisung im then-Zweig vorhanden"},
      {{Name("a"), Token("then"), Assign("b", "1"), Token("else"), Assign("b", "2")},
       "Keine Anweisung im else-Zweig vorhanden"},
  };
  for (const SCase& c : cases) {
    StatementCompiler compiler;
    compiler.CompileAll({"a = 1", "b = 0"});
    const ParseTreeNode node = MakeNode(kRuleStatement, "if", c.children);
    auto run = RunUntilExit([&] { CompileTreeNode(node, compiler.objects, SWalkContext{}); });
    EXPECT_EQ(run.status, 51) << c.message;
    EXPECT_EQ(run.out, ApplicationErrorOutput(c.message, 51));
  }
}

TEST(IfStatement, BlockWithoutChildrenIsError51) {
  ProgramObjectVector objects;
  try {
    // A block node without children is refused with the same code and text as a missing endif.
    CompileTreeNode(MakeNode(kRuleBlock, ""), objects, SWalkContext{});
    ADD_FAILURE() << "accepted";
  } catch (const NMeldungen::CSyntaxError& e) {
    EXPECT_EQ(e.code, 51);
    EXPECT_EQ(e.text, "\"endif\" fehlt.");
  }
}

TEST(StatementLists, ListsAndBlocksCompileEveryStatement) {
  struct SCase {
    const char* line;
    const char* text;
  };
  // Empty statements from ";;" or a trailing ";" leave nothing, comments leave no text, and braces
  // stay.
  const SCase cases[] = {
      {"a = 1; b = 2", "a=1;b=2"},
      {"a = 1; b = 2;; c = 3", "a=1;b=2;c=3"},
      {"a = 1 ;", "a=1"},
      {"a = 1; /* c */ b = 2", "a=1;b=2"},
      {"/* c */ a = 1; b = 2", "a=1;b=2"},
      {"{ a = 1 }", "{a=1}"},
      {"{ a = 1; b = 2 }", "{a=1;b=2}"},
      {"{ /* c */ a = 1 }", "{a=1}"},
      {"{ a = 1 /* c */ }", "{a=1}"},
  };
  for (const SCase& c : cases) {
    StatementCompiler compiler;
    EXPECT_EQ(compiler.Compile(c.line), c.text) << c.line;
    // Shows the first assignment was compiled: a's input is the constant named "1".
    EXPECT_EQ(compiler.Named("a")->inputs.at(0), compiler.Named("1")) << c.line;
  }
}

TEST(BranchChecks, RefusedFunctionsInABranch) {
  // Replaces the call handler with FakeCallRule until the end of the test.
  ScopedRuleHandler calls(kRuleCall, FakeCallRule);
  struct SCase {
    const char* line;
    int code;
    const char* message;
  };
  const SCase cases[] = {
      {"if a == 1 then b = after(c) endif", 33, "Keine after-Funktion im then/else Zweig "},
      {"if a == 1 then b = afterc(c) endif", 33, "Keine after-Funktion im then/else Zweig "},
      {"if a == 1 then b = 1 else b = after(c) endif", 33, "Keine after-Funktion im then/else Zweig "},
      {"if a == 1 then b = delay(c) endif", 46, "Keine delay-Funktion im then/else Zweig "},
      {"if a == 1 then b = delayc(c) endif", 46, "Keine delay-Funktion im then/else Zweig "},
      {"if a == 1 then b = 1 + eval(c) endif", 75, "Keine eval-Funktion im then/else Zweig "},
      {"if change(a) then b = 1 else b = 2 endif", 49,
       "Else-Zweig darf nicht abh\xE4ngig von folgender Funktion sein:\"change\""},
      {"if event(a) then b = 1 else b = 2 endif", 49,
       "Else-Zweig darf nicht abh\xE4ngig von folgender Funktion sein:\"event\""},
  };
  for (const SCase& c : cases) {
    StatementCompiler compiler;
    compiler.CompileAll({"a = 1", "b = 0", "c = 0"});
    const SRefusal refusal = Refusal<NMeldungen::CSyntaxError>(compiler, c.line);
    EXPECT_EQ(refusal.code, c.code) << c.line;
    // The message, then the if statement's text so far as context.
    EXPECT_EQ(refusal.text.rfind(std::string(c.message) + " in >if_", 0), 0u) << refusal.text;
  }
}

TEST(BranchChecks, AcceptedUsesOfTheSameFunctions) {
  ScopedRuleHandler calls(kRuleCall, FakeCallRule);
  // after as a whole branch statement, change in a condition without else, and a plain else are
  // all accepted.
  for (const char* line : {"if a == 1 then after(c) endif", "if change(a) then b = 1 endif",
                           "if a == 1 then b = 1 else b = 2 endif"}) {
    StatementCompiler compiler;
    compiler.CompileAll({"a = 1", "b = 0", "c = 0"});
    EXPECT_NO_THROW(compiler.Compile(line)) << line;
  }
}

TEST(BranchChecks, SlowFunctionsBecomeDirectDependentsOfTheIf) {
  ScopedRuleHandler calls(kRuleCall, FakeCallRule);
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 0", "c = 0"});
  compiler.Compile("if a == 1 then b = 1 + random(c) else b = 2 * sendmail(c, c, c) endif");
  const SProgramObject* then = compiler.OfKind(kKindIf).at(0);
  const SProgramObject* other = compiler.OfKind(kKindElse).at(0);
  // The objects of kinds 85 and 82 are taken as the random and sendmail calls; each becomes a
  // direct dependent of the if or else object whose branch holds it.
  const SProgramObject* random = compiler.OfKind(85).at(0);
  const SProgramObject* sendmail = compiler.OfKind(82).at(0);
  EXPECT_TRUE(Contains(then->dependents, random));
  EXPECT_FALSE(Contains(then->dependents, sendmail));
  EXPECT_TRUE(Contains(other->dependents, sendmail));
}
