/*
 * Compiles a comment node to nothing: no object, no text.
 */
#include "parser/rules/rule_handlers.h"

void CompileCommentRule(const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&, CJoinedText&) {}
