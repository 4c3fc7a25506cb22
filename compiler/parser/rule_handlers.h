// The rule handlers of the tree walker, one file each; rule_dispatch.cpp maps
// the rule ids to them.
#pragma once

#include <string>

#include "parser/tree_walker.h"

// Rules 17 (line) and 35 (line body): compile every child with the context
// received; the children's texts are dropped.
void CompileLineRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                     std::string& result);

// Rule 15 (comment): nothing to compile.
void CompileCommentRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                        std::string& result);
