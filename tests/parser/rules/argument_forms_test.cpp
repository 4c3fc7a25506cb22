#include "parser/rules/argument_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "core/messages.h"
#include "parser/walker_test_support.h"

namespace {

using walker_test::MakeNode;

enum EOutcome { kAccepted, kRefused };

struct SFormCase {
  int kind;
  int rule;   // rule id of the argument's node
  int index;  // argument position from 0
  EOutcome outcome;
};

constexpr int kWrite = 46;
constexpr int kRead = 44;
constexpr int kEvent = 60;
constexpr int kScene = 50;
constexpr int kCallScene = 55;
constexpr int kSin = 62;  // no form rules

const SFormCase kFormCases[] = {
    // write: the first argument names a group address, the second is free.
    {kWrite, kRuleGroupAddress, 0, kAccepted},
    {kWrite, kRuleString, 0, kAccepted},
    {kWrite, kRuleTypedString, 0, kAccepted},
    {kWrite, kRuleAddressCall, 0, kAccepted},
    {kWrite, kRuleIdentifier, 0, kRefused},
    {kWrite, kRuleInteger, 0, kRefused},
    {kWrite, kRuleCall, 0, kRefused},
    {kWrite, kRuleIdentifier, 1, kAccepted},
    {kWrite, kRuleSum, 1, kAccepted},
    // read: one list for every position, which also allows rule 7.
    {kRead, kRuleUnary, 0, kAccepted},
    {kRead, kRuleGroupAddress, 3, kAccepted},
    {kRead, kRuleIdentifier, 0, kRefused},
    // event: the default list also allows a call.
    {kEvent, kRuleCall, 0, kAccepted},
    {kEvent, kRuleCall, 2, kAccepted},
    {kEvent, kRuleInteger, 1, kRefused},
    // scene: names and addresses, no numbers.
    {kScene, kRuleIdentifier, 1, kAccepted},
    {kScene, kRuleReal, 1, kRefused},
    {kScene, kRuleInteger, 1, kRefused},
    {kCallScene, kRuleString, 0, kAccepted},
    {kCallScene, kRuleInteger, 1, kAccepted},
    {kCallScene, kRuleInteger, 0, kRefused},
    // A kind without rules takes every form.
    {kSin, kRuleIdentifier, 0, kAccepted},
    {kSin, kRuleGroupAddress, 5, kAccepted},
};

void ExpectOutcome(const SFormCase& c, const ParseTreeNode& argument, const std::string& label) {
  if (c.outcome == kAccepted) {
    EXPECT_NO_THROW(ParseDeclaredDataType(c.kind, argument, c.index)) << label;
    return;
  }
  try {
    ParseDeclaredDataType(c.kind, argument, c.index);
    ADD_FAILURE() << label << ": accepted";
  } catch (const NMeldungen::CSyntaxError& e) {
    EXPECT_EQ(e.code, 18) << label;
    EXPECT_EQ(e.text, "Ung\xFCltiger Datentyp") << label;
  }
}

std::string Label(const SFormCase& c) {
  return "kind " + std::to_string(c.kind) + " rule " + std::to_string(c.rule) + " index " + std::to_string(c.index);
}

TEST(ParseDeclaredDataType, FormsByKindAndPosition) {
  for (const SFormCase& c : kFormCases) ExpectOutcome(c, MakeNode(c.rule, "arg"), Label(c));
}

// Comments around an argument group it into a factor node, one inside the
// other when the argument stands in brackets: the form is the argument's.
TEST(ParseDeclaredDataType, CommentsAroundTheArgumentChangeNothing) {
  for (const SFormCase& c : kFormCases) {
    const ParseTreeNode comment = MakeNode(kRuleComment, "");
    const ParseTreeNode grouped = MakeNode(kRuleFactor, "", {comment, MakeNode(c.rule, "arg"), comment});
    ExpectOutcome(c, grouped, Label(c) + " after a comment");
    ExpectOutcome(c, MakeNode(kRuleFactor, "", {grouped, comment}), Label(c) + " in brackets");
  }
}

}  // namespace
