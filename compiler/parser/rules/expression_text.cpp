#include "parser/rules/expression_text.h"

namespace {

bool IsBareArithmeticOperator(const std::string& text) {
  return text == "+" || text == "-" || text == "*" || text == "/";
}

}  // namespace

std::string FormatExpressionText(const ParseTreeNode& node) {
  const int rule = NodeRule(node);
  std::string text = NodeText(node);
  if (rule == kRulePercent) text += "%";
  if (rule == kRuleShortText) text += "c14";
  if (rule == kRuleCall) text += "(";
  bool first = true;
  for (const ParseTreeNode& child : node.children) {
    // Comments are no part of the expression.
    if (NodeRule(child) == kRuleComment) continue;
    if (rule == kRuleCall && !first) text += ",";
    first = false;
    if (IsBareArithmeticOperator(text))
      text = FormatExpressionText(child) + text;
    else
      text += FormatExpressionText(child);
  }
  if (rule == kRuleCall) text += ")";
  return text;
}
