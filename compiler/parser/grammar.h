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

// Bounds that keep the parser, the parse tree and the tree walker within the
// stack, counted by the parser as the grammar reads the line (parse_depth.h),
// so that texts, addresses and comments count only where the grammar reads
// brackets or operators in them. A line beyond one of them is refused as a
// line that does not parse.
// - Nesting: brackets and calls inside each other, and ifs inside ifs (a
//   brace block in an if is part of that if's level), at most this deep.
constexpr int kMaxStatementNesting = 200;
// - Chained operators: the operators that make a chain longer (a + b + c is
//   a chain of two; so are three ";" after a statement), counted per
//   expression, with those of an expression inside a bracket or a call added
//   to the one around it, at most this many on one such path. Each puts the
//   tree one level deeper; operators in the statements of a block, or in the
//   arguments of one call, do not add up.
constexpr int kMaxStatementOperators = 1000;
// - Tree depth: the tree of a line, walked below the levels already in use
//   (a macro call compiles its lines inside the walk of the statement that
//   calls it), at most this deep. The two bounds above keep a line's own tree
//   below it (up to about 1,700 levels); a line parsed inside a walk gets
//   only what is left, for its tree and its nesting alike.
constexpr int kMaxStatementTreeDepth = 2500;

// Parses `text` up to its first NUL with the one grammar object of the
// process and the blank skipper. Blanks after the last token are skipped
// before `full` is decided, so `stop` points at the first character that no
// rule took (or at the end). `length` counts the characters of the matched
// tokens without blanks. `full` means the whole text was consumed; then
// `trees` holds one root. A line beyond the bounds above has `match` and
// `full` false, `length` 0 and `stop` at the bracket, brace or keyword that
// nests too deep, after the operand whose operator chains too many, or, for a
// tree too deep below `depthInUse` levels of the walk, at the line's start.
ParseResult ParseStatementLine(const char* text, int depthInUse = 0);
inline ParseResult ParseStatementLine(const std::string& text, int depthInUse = 0) {
  return ParseStatementLine(text.c_str(), depthInUse);
}

// The same parse with nodes that keep their place in the line instead of a
// copy of their text: value.begin() and value.end() point into `text`. The
// trees have the shape of ParseStatementLine's, and the same bounds apply.
// Empty when the line does not parse whole.
using PositionTreeNode = boost::spirit::classic::tree_node<
    boost::spirit::classic::node_iter_data<const char*, boost::spirit::classic::nil_t>>;
std::vector<PositionTreeNode> ParseStatementPositions(const char* text, int depthInUse = 0);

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
