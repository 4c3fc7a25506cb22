// Rule 16, statements separated by ";". The list makes no object of its
// own; its text is the members' texts joined by ";".
#include <string>

#include "parser/rules/rule_handlers.h"

CJoinedText CompileGroupedStatement(const ParseTreeNode& node, ProgramObjectVector& objects,
                                    const SWalkContext& context) {
  CJoinedText result;
  for (const ParseTreeNode& member : node.children) {
    const CJoinedText text = CompileTreeNode(member, objects, context);
    if (text.empty()) continue;
    if (!result.empty()) result += ";";
    result += text;
  }
  return result;
}

void CompileStatementListRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                              CJoinedText& result) {
  result = CJoinedText();
  const std::size_t count = node.children.size();
  for (std::size_t i = 0; i < count; ++i) {
    const ParseTreeNode& child = node.children[i];
    if (NodeRule(child) == kRuleStatement && NodeText(child).empty()) {
      // A statement grouped with its comments: the members one by one. The
      // comments give no text, so the statement's text is what it would be
      // without them.
      result += CompileGroupedStatement(child, objects, context);
    } else {
      result += CompileTreeNode(child, objects, context);
    }
    if (i + 1 < count) result += ";";
  }
}
