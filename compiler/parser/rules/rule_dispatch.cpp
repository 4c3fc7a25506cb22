/*
 * Maps grammar rule numbers to their handler functions through an array indexed by rule and filled
 * once from the row list. Several rules share one handler, such as the five operator rules. A rule
 * without a row, or outside 0 to kGrammarRuleCount, looks up as null.
 */
#include "parser/rule_dispatch.h"

#include <array>

#include "parser/rules/rule_handlers.h"

namespace {

struct SRuleRow {
  int rule;
  RuleHandler handler;
};

// One row per rule that has a handler. A rule of the grammar without a row
// here ends the walk with an internal error.
const SRuleRow kRuleRows[] = {
    {kRuleComment, CompileCommentRule},
    {kRuleLine, CompileLineRule},
    {kRuleLineBody, CompileLineRule},
    {kRuleAssignment, CompileAssignment},
    {kRuleInteger, CompileIntegerLiteral},
    {kRuleShortHex, CompileShortHexLiteral},
    {kRulePercent, CompilePercentLiteral},
    {kRuleTypedInteger, CompileTypedIntegerLiteral},
    {kRuleTypedHex, CompileTypedHexLiteral},
    {kRuleTypedReal, CompileTypedRealLiteral},
    {kRuleReal, CompileRealLiteral},
    {kRuleShortText, CompileShortTextLiteral},
    {kRuleText, CompileTextLiteral},
    {kRuleDottedQuad, CompileDottedQuadLiteral},
    {kRulePhysicalAddress, CompilePhysicalAddressLiteral},
    {kRuleIdentifier, CompileIdentifier},
    {kRuleUnderscoreName, CompileUnderscoreName},
    {kRuleDollarName, CompileDollarName},
    {kRuleString, CompileQuotedAddress},
    {kRuleGroupAddress, CompileTypedGroupAddress},
    {kRuleTypedString, CompileTypedQuotedName},
    {kRuleCall, CompileCall},
    {kRuleAddressCall, CompileCall},
    {kRuleStatementList, CompileStatementListRule},
    {kRuleBlock, CompileBlockRule},
    {kRuleIfWithoutEndif, CompileIfWithoutEndif},
    {kRuleIfElseWithoutEndif, CompileIfWithoutEndif},
    {kRuleStatement, CompileIfStatement},
    {kRuleExpression, CompileBinaryOperator},
    {kRuleAnd, CompileBinaryOperator},
    {kRuleComparison, CompileBinaryOperator},
    {kRuleSum, CompileBinaryOperator},
    {kRuleProduct, CompileBinaryOperator},
    {kRuleUnary, CompileUnaryOperator},
    {kRuleFactor, CompileFactor},
};

using HandlerTable = std::array<RuleHandler, kGrammarRuleCount + 1>;

HandlerTable& Handlers() {
  // A function-local static filled by the lambda once, on first use; rules without a row keep the
  // null from the value-initialized t{}.
  static HandlerTable table = [] {
    HandlerTable t{};
    for (const SRuleRow& row : kRuleRows) t[static_cast<size_t>(row.rule)] = row.handler;
    return t;
  }();
  return table;
}

// The table holds kGrammarRuleCount + 1 entries, so kGrammarRuleCount itself is a valid rule.
bool InTable(int rule) { return rule >= 0 && rule <= kGrammarRuleCount; }

}  // namespace

RuleHandler FindRuleHandler(int rule) { return InTable(rule) ? Handlers()[static_cast<size_t>(rule)] : nullptr; }

// The change holds for every later lookup, as all share the one static table; returning the
// previous handler lets a caller put it back, and a rule out of range changes nothing.
RuleHandler ReplaceRuleHandler(int rule, RuleHandler handler) {
  if (!InTable(rule)) return nullptr;
  RuleHandler previous = Handlers()[static_cast<size_t>(rule)];
  Handlers()[static_cast<size_t>(rule)] = handler;
  return previous;
}
