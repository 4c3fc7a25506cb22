// Rule 6, an operand with comments around it: only the operand is
// compiled, with the context the factor received, so that it compiles as it
// would without the comments.
#include <string>

#include "parser/rules/rule_handlers.h"

void CompileFactor(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                   CJoinedText& result) {
  if (node.children.empty()) return;
  // A comment may stand before the operand as well as after it.
  for (const ParseTreeNode& child : node.children) {
    if (NodeRule(child) == kRuleComment) continue;
    result += CompileTreeNode(child, objects, context);
    return;
  }
}
