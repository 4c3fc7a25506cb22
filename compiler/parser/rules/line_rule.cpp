#include "parser/rules/rule_handlers.h"

void CompileLineRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                     CJoinedText& result) {
  if (IsCommentGroup(node)) {
    // A statement with comments around it gives the text it gives without
    // them (a macro function's value line hands it to the call).
    result = CompileGroupedStatement(node, objects, context);
    return;
  }
  for (const ParseTreeNode& child : node.children) CompileTreeNode(child, objects, context);
}
