#include "parser/rules/expression_text.h"

#include <vector>

namespace {

bool IsBareArithmeticOperator(const std::string& text) {
  return text == "+" || text == "-" || text == "*" || text == "/";
}

// A node whose text is being written. A bare operator's own text waits
// until its first operand that writes anything has been written (the
// operands before it write nothing), or until its last operand.
struct SFormatFrame {
  const ParseTreeNode* node = nullptr;
  std::size_t next = 0;      // the child to write next
  std::string held;          // the operator's text while it waits
  std::size_t mark = 0;      // the output's length before the child being written
  bool first = true;         // no operand written yet (a call's "," goes between operands)
};

// Writes the node's own text, or holds it when it is a bare operator.
SFormatFrame Open(const ParseTreeNode& node, std::string& out) {
  SFormatFrame frame;
  frame.node = &node;
  const int rule = NodeRule(node);
  std::string own = NodeText(node);
  if (rule == kRulePercent) own += "%";
  if (rule == kRuleShortText) own += "c14";
  if (rule == kRuleCall) own += "(";
  if (IsBareArithmeticOperator(own)) {
    frame.held = own;
  } else {
    out += own;
  }
  return frame;
}

}  // namespace

std::string FormatExpressionText(const ParseTreeNode& node) {
  std::string out;
  std::vector<SFormatFrame> stack;
  stack.push_back(Open(node, out));
  while (!stack.empty()) {
    SFormatFrame& frame = stack.back();
    const ParseTreeNode& at = *frame.node;
    // The child just written, if any: a waiting operator follows the first
    // one that wrote anything.
    if (!frame.held.empty() && frame.next != 0 && out.size() > frame.mark) {
      out += frame.held;
      frame.held.clear();
    }
    // Comments are no part of the expression.
    while (frame.next < at.children.size() && NodeRule(at.children[frame.next]) == kRuleComment) ++frame.next;
    if (frame.next == at.children.size()) {
      out += frame.held;
      if (NodeRule(at) == kRuleCall) out += ")";
      stack.pop_back();
      continue;
    }
    const ParseTreeNode& child = at.children[frame.next++];
    if (NodeRule(at) == kRuleCall && !frame.first) out += ",";
    frame.first = false;
    frame.mark = out.size();
    stack.push_back(Open(child, out));  // `frame` is not used past this point
  }
  return out;
}
