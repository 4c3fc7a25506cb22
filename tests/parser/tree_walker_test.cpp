/*
 * Tests CompileTreeNode's dispatch over parse nodes. Some nodes match no rule, some rules have
 * their handlers swapped for the test's scope through ScopedRuleHandler, line rules hand their
 * context down, messages gain each level's text on the way out, and a ten-parameter form builds
 * the context itself. Results are compared as composed text, and process exits go through
 * RunUntilExit.
 */
#include "parser/tree_walker.h"

#include <gtest/gtest.h>

#include "core/messages.h"
#include "parser/rule_dispatch.h"
#include "walker_test_support.h"

using walker_test::InternalErrorFrame;
using walker_test::MakeNode;
using walker_test::RunUntilExit;
using walker_test::ScopedRuleHandler;

namespace {

// The default context stands for the top level.
SWalkContext TopLevel() { return SWalkContext{}; }

// A handler that composes "<text>:" and compiles its children at that moment.
void ComposeThenCompileChildren(const ParseTreeNode& node, ProgramObjectVector& objects,
                                const SWalkContext& context, CJoinedText& result) {
  // The handler composes ":" before it compiles any child, so a message thrown below already sees
  // "+:" as this level's text. The children's results are dropped.
  result += ":";
  for (const ParseTreeNode& child : node.children) CompileTreeNode(child, objects, context);
}

// Set by each test before a run. Throw uses it as the code, and TextThrownFrom checks the caught
// code against it.
int gThrowCode = 0;
template <typename Message>
void Throw(const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&, CJoinedText&) {
  throw Message("boom", gThrowCode);
}

// Returns the text of the Message thrown while compiling tree, or "" with a test failure when
// nothing is thrown.
template <typename Message>
std::string TextThrownFrom(const ParseTreeNode& tree) {
  ProgramObjectVector objects;
  try {
    CompileTreeNode(tree, objects, TopLevel());
  } catch (const Message& m) {
    EXPECT_EQ(m.code, gThrowCode);
    return m.text;
  }
  ADD_FAILURE() << "nothing thrown";
  return "";
}

}  // namespace

TEST(TreeWalker, UnclaimedBlankRootCompilesToNothing) {
  ProgramObjectVector objects;
  // A rule-0 node of spaces alone returns its own text and creates no object.
  EXPECT_EQ(CompileTreeNode(MakeNode(0, "   "), objects, TopLevel()), "   ");
  EXPECT_EQ(CompileTreeNode(MakeNode(0, ""), objects, TopLevel()), "");
  EXPECT_TRUE(objects.empty());
}

TEST(TreeWalker, UnclaimedNodeOtherwiseIsInternalError127) {
  ProgramObjectVector objects;
  auto run = RunUntilExit([&] { CompileTreeNode(MakeNode(0, "x"), objects, TopLevel()); });
  EXPECT_EQ(run.status, 127);
  EXPECT_EQ(run.out, InternalErrorFrame(127));

  // Spaces pass only at the top level: below an operator context the same blank node ends with
  // 127.
  SWalkContext operand;
  operand.parentKind = kKindPlus;
  EXPECT_EQ(RunUntilExit([&] { CompileTreeNode(MakeNode(0, " "), objects, operand); }).status, 127);
  // Tab is not a blank here.
  EXPECT_EQ(RunUntilExit([&] { CompileTreeNode(MakeNode(0, "\t"), objects, TopLevel()); }).status, 127);
}

TEST(TreeWalker, RuleWithoutHandlerIsInternalError127) {
  // Clears the assignment handler for this test only.
  ScopedRuleHandler none(kRuleAssignment, nullptr);
  ProgramObjectVector objects;
  auto run = RunUntilExit([&] { CompileTreeNode(MakeNode(kRuleAssignment, "="), objects, TopLevel()); });
  EXPECT_EQ(run.status, 127);
  EXPECT_EQ(run.out, InternalErrorFrame(127));
}

TEST(TreeWalker, BlankLineCommentAndLineRulesCreateNothing) {
  // Real parses of a blank line, spaces, a line comment and a comment followed by empty statements
  // all compile to "" with no objects.
  for (const char* line : {"", "   ", "// note", "/* a */ ;;"}) {
    ParseResult parsed = ParseStatementLine(line);
    ASSERT_TRUE(parsed.full) << line;
    ProgramObjectVector objects;
    EXPECT_EQ(CompileTreeNode(parsed.trees[0], objects, TopLevel()), "") << line;
    EXPECT_TRUE(objects.empty()) << line;
  }
}

TEST(TreeWalker, LineRulesPassTheContextToEveryChildAndKeepTheirOwnText) {
  static std::vector<SWalkContext> seen;
  seen.clear();
  ScopedRuleHandler spy(kRuleIdentifier, [](const ParseTreeNode&, ProgramObjectVector&, const SWalkContext& c,
                                            CJoinedText& result) {
    seen.push_back(c);
    result = "changed";
  });
  SWalkContext context;
  context.parentKind = kKindIf;
  context.parentIndex = 3;
  context.notifyChild = true;
  context.targetIndex = 7;
  context.gateIndex = 2;
  ProgramObjectVector objects;
  // The identifier "a" sits one level deeper, inside the line body, yet gets the same context as
  // "b". The line returns its own text "L", so the spy's "changed" never reaches it.
  ParseTreeNode tree = MakeNode(kRuleLine, "L", {MakeNode(kRuleLineBody, "B", {MakeNode(kRuleIdentifier, "a")}),
                                                 MakeNode(kRuleIdentifier, "b")});
  EXPECT_EQ(CompileTreeNode(tree, objects, context), "L");
  ASSERT_EQ(seen.size(), 2u);
  for (const SWalkContext& c : seen) {
    EXPECT_EQ(c.parentKind, kKindIf);
    EXPECT_EQ(c.parentIndex, 3);
    EXPECT_TRUE(c.notifyChild);
    EXPECT_FALSE(c.asInput || c.notifyParent || c.recordOwner);
    EXPECT_EQ(c.targetIndex, 7);
    EXPECT_EQ(c.gateIndex, 2);
  }
}

TEST(TreeWalker, MessagesCollectOneSuffixPerLevelWithText) {
  ScopedRuleHandler sum(kRuleSum, ComposeThenCompileChildren);
  ScopedRuleHandler leaf(kRuleIdentifier, Throw<NMeldungen::CRuntimeError>);
  gThrowCode = 13;
  // line "" > sum "+" (composed "+:") > identifier "t": the empty levels add nothing.
  ParseTreeNode tree =
      MakeNode(kRuleLine, "", {MakeNode(kRuleSum, "+", {MakeNode(kRuleIdentifier, "t")})});
  // The message gains " in >text< " for each level whose composed text is not empty, innermost
  // first. The empty line adds nothing.
  EXPECT_EQ(TextThrownFrom<NMeldungen::CRuntimeError>(tree), "boom in >t<  in >+:< ");

  // Warnings and syntax errors are extended in the same way as runtime errors.
  ScopedRuleHandler warn(kRuleIdentifier, Throw<NMeldungen::CWarnung>);
  gThrowCode = 7;
  EXPECT_EQ(TextThrownFrom<NMeldungen::CWarnung>(tree), "boom in >t<  in >+:< ");

  ScopedRuleHandler syntax(kRuleIdentifier, Throw<NMeldungen::CSyntaxError>);
  gThrowCode = 10;
  EXPECT_EQ(TextThrownFrom<NMeldungen::CSyntaxError>(tree), "boom in >t<  in >+:< ");
  gThrowCode = 51;  // a missing "endif" is never extended
  EXPECT_EQ(TextThrownFrom<NMeldungen::CSyntaxError>(tree), "boom");
}

TEST(TreeWalker, TenParameterFormCarriesEveryValue) {
  static SWalkContext seen;
  ScopedRuleHandler spy(kRuleIdentifier, [](const ParseTreeNode&, ProgramObjectVector&, const SWalkContext& c,
                                            CJoinedText&) { seen = c; });
  ProgramObjectVector objects;
  // The arguments after objects fill parentKind, parentIndex, asInput, notifyParent, notifyChild,
  // targetIndex, recordOwner and gateIndex in that order. The spy leaves result untouched, so the
  // node's text "a" comes back.
  EXPECT_EQ(CompileTreeNode(MakeNode(kRuleIdentifier, "a"), objects, 25, 4, true, false, true, 9, true, 5), "a");
  EXPECT_EQ(seen.parentKind, 25);
  EXPECT_EQ(seen.parentIndex, 4);
  EXPECT_TRUE(seen.asInput);
  EXPECT_FALSE(seen.notifyParent);
  EXPECT_TRUE(seen.notifyChild);
  EXPECT_EQ(seen.targetIndex, 9);
  EXPECT_TRUE(seen.recordOwner);
  EXPECT_EQ(seen.gateIndex, 5);
}
