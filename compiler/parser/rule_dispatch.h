// Which handler compiles a parse-tree node of a given rule id. The walker
// calls these; the table behind them, which names every handler, stands
// with the handlers (rules/rule_dispatch.cpp).
#pragma once

#include <string>

#include "parser/tree_walker.h"

// A rule handler compiles `node` into objects. `result` starts as the node's
// text; the handler may replace or extend it, and the walker returns what it
// holds at the end (also when an exception leaves the handler).
using RuleHandler = void (*)(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                             CJoinedText& result);

// The handler of rule id `rule`, or nullptr when the rule has none yet.
RuleHandler FindRuleHandler(int rule);

// Installs `handler` for `rule` and returns the previous one (nullptr: none).
// For tests that drive the walker with handlers of their own.
RuleHandler ReplaceRuleHandler(int rule, RuleHandler handler);
