/*
 * Checks FormatExpressionText, which gives the compact text of a value expression. ValueText
 * parses "x = <source>" as one statement and formats the assignment's second child. The table
 * fixes spacing, case, parentheses and operator placement; the hand-built trees cover operands
 * that give no text, and the last test covers a very deep tree.
 */
#include "parser/rules/expression_text.h"

#include <gtest/gtest.h>

#include <string>

#include "parser/walker_test_support.h"

namespace {

// The canonical text of the value of "x = <source>".
std::string ValueText(const std::string& source) {
  const std::string line = "x = " + source;
  ParseResult r = ParseStatementLine(line);
  EXPECT_TRUE(r.full) << line;
  // Returns a marker string instead of indexing when the line does not parse to one tree, so a bad
  // case shows up in the comparison.
  if (!r.full || r.trees.size() != 1) return "<no parse>";
  const ParseTreeNode& assignment = r.trees[0];
  EXPECT_EQ(NodeRule(assignment), kRuleAssignment) << line;
  if (assignment.children.size() < 2) return "<no value>";
  return FormatExpressionText(assignment.children[1]);
}

struct SCase {
  const char* source;
  const char* text;
};

// Case is kept here (Write stays Write) and parentheses are dropped. Unary minus follows its
// operand, while comparisons and and go in front, so a == bc and ab == c both give ==abc.
const SCase kCases[] = {
    {"a + b * c", "a+b*c"},
    {"(a + b) * c", "a+b*c"},
    {"write(a, 1b01)", "write(a,1b01)"},
    {"Write( a ,1b01 )", "Write(a,1b01)"},
    {"50%", "50%"},
    {"12.5%", "12.5%"},
    {"-a", "a-"},
    {"!a", "!a"},
    {"a == b", "==ab"},
    {"a and b", "andab"},
    {"a == bc", "==abc"},
    {"ab == c", "==abc"},
    {"a - b / c", "a-b/c"},
    {"hour()", "hour()"},
    {"max(a, sin(b), 3)", "max(a,sin(b),3)"},
    {"foo(a + 1, b)", "foo(a+1,b)"},
    {"$abc$c14", "$abc$c14"},
    {"$abc$c1400", "$abc$"},
    {"$abc$", "$abc$"},
    {"address(\"x\")", "address\"x\""},
    {"'1/2/3'u08", "'1/2/3'u08"},
    {"\"Licht\"b01", "\"Licht\"b01"},
};

TEST(FormatExpressionText, CanonicalTexts) {
  for (const SCase& c : kCases) EXPECT_EQ(ValueText(c.source), c.text) << c.source;
}

// A bare operator follows its first operand that gives any text; operands
// before it that give none change nothing.
TEST(FormatExpressionText, BareOperatorFollowsTheFirstOperandWithText) {
  using walker_test::MakeNode;
  const ParseTreeNode tree = MakeNode(kRuleSum, "+", {MakeNode(kRuleFactor, ""), MakeNode(kRuleIdentifier, "a"),
                                                      MakeNode(kRuleComment, "/*c*/"), MakeNode(kRuleIdentifier, "b")});
  EXPECT_EQ(FormatExpressionText(tree), "a+b");
  EXPECT_EQ(FormatExpressionText(MakeNode(kRuleSum, "-", {MakeNode(kRuleFactor, "")})), "-");
  const ParseTreeNode call =
      MakeNode(kRuleCall, "f", {MakeNode(kRuleFactor, ""), MakeNode(kRuleSum, "*", {MakeNode(kRuleIdentifier, "a")})});
  // An empty first argument still leaves its comma: f(,a*).
  EXPECT_EQ(FormatExpressionText(call), "f(,a*)");
}

// Deep trees are written with an explicit stack: 200 nested calls around a
// sum of 1,000 operands.
TEST(FormatExpressionText, DeepNestingIsWrittenInOrder) {
  // The expected text is the source without spaces: 200 abs( openings, a sum of 1,000 a's, then
  // 200 closings.
  std::string source;
  std::string text;
  for (int i = 0; i < 200; ++i) source += "abs(";
  text = source;
  for (int i = 0; i < 1000; ++i) {
    source += i == 0 ? "a" : " + a";
    text += i == 0 ? "a" : "+a";
  }
  source += std::string(200, ')');
  text += std::string(200, ')');
  EXPECT_EQ(ValueText(source), text);
}

}  // namespace
