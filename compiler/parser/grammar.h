// Parsing one statement line with the main-language grammar.
#pragma once

#include <string>

#include <boost/spirit/include/classic_ast.hpp>

#include "parser/grammar_rule.h"

// The parse tree of a statement line. Every node holds a copy of its text, its
// rule id (EGrammarRule, 0 for a token no rule claimed) and its children.
using ParseTreeNode = boost::spirit::classic::tree_node<
    boost::spirit::classic::node_val_data<const char*, boost::spirit::classic::nil_t>>;
using ParseTreeList = std::vector<ParseTreeNode>;
using ParseResult = boost::spirit::classic::tree_parse_info<const char*>;

// Statements nested deeper than this (brackets, braces, ifs), or holding more
// operators than this (each makes the tree one level deeper), are refused as
// lines that do not parse, so that neither the parser nor the walker can run
// out of stack.
constexpr int kMaxStatementNesting = 200;
constexpr int kMaxStatementOperators = 1000;

// Parses `text` up to its first NUL with the one grammar object of the
// process and the blank skipper. Blanks after the last token are skipped
// before `full` is decided, so `stop` points at the first character that no
// rule took (or at the end). `length` counts the characters of the matched
// tokens without blanks. `full` means the whole text was consumed; then
// `trees` holds one root. A line nested too deeply has `match` and `full`
// false, `length` 0 and `stop` at the bracket or operator that goes too deep.
ParseResult ParseStatementLine(const char* text);
inline ParseResult ParseStatementLine(const std::string& text) { return ParseStatementLine(text.c_str()); }

// The same parse with nodes that keep their place in the line instead of a
// copy of their text: value.begin() and value.end() point into `text`. The
// trees have the shape of ParseStatementLine's. Empty when the line does not
// parse whole.
using PositionTreeNode = boost::spirit::classic::tree_node<
    boost::spirit::classic::node_iter_data<const char*, boost::spirit::classic::nil_t>>;
std::vector<PositionTreeNode> ParseStatementPositions(const char* text);

// Node helpers for the tree walker and its tests.
inline int NodeRule(const ParseTreeNode& node) { return static_cast<int>(node.value.id().to_long()); }
inline std::string NodeText(const ParseTreeNode& node) {
  return std::string(node.value.begin(), node.value.end());
}

// The node an operand stands for when comments are written next to it. Only
// then does the grammar make a factor node (rule 6): the operand grouped with
// its comments. Such a node gives its operand, through any number of these
// groupings; every other node gives itself. Whatever reads an operand's form
// (its rule, its text, its children) reads this node, so that a comment never
// changes what the operand is.
inline const ParseTreeNode& OperandOf(const ParseTreeNode& node) {
  const ParseTreeNode* at = &node;
  while (NodeRule(*at) == kRuleFactor) {
    const ParseTreeNode* operand = nullptr;
    for (const ParseTreeNode& child : at->children) {
      if (NodeRule(child) != kRuleComment) {
        operand = &child;
        break;
      }
    }
    if (operand == nullptr) break;
    at = operand;
  }
  return *at;
}
