/*
 * Compiles a line node by compiling each of its children, in order, with the same object list and
 * context.
 */
#include "parser/rule_handlers.h"

void CompileLineRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                     std::string&) {
  for (const ParseTreeNode& child : node.children) CompileTreeNode(child, objects, context);
}
