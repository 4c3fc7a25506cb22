// Parsing one statement line with the main-language grammar.
#pragma once

#include <cstdint>
#include <string>

#include <boost/spirit/include/classic_ast.hpp>

#include "parser/grammar/grammar_rule.h"

// The parse tree of a statement line. Every node holds a copy of its text, its
// rule id (EGrammarRule, 0 for a token no rule claimed) and its children.
using ParseTreeNode = boost::spirit::classic::tree_node<
    boost::spirit::classic::node_val_data<const char*, boost::spirit::classic::nil_t>>;
using ParseTreeList = std::vector<ParseTreeNode>;
using ParseResult = boost::spirit::classic::tree_parse_info<const char*>;

// Bounds of a statement line, counted by the parser on the reading of the
// line that the grammar accepts (parse_depth.h); what the grammar tries and
// abandons on the way never counts. Texts, quoted texts, addresses and
// comments count only where the grammar reads brackets or operators in them.
// A line beyond one of them is refused as a line that does not parse.
// - Nesting: brackets, calls and address calls (with arguments or without)
//   inside each other, and ifs inside ifs (an if's condition and branches are one level deeper than the
//   if; a brace block in an if is part of that if's level), at most this deep.
constexpr int kMaxStatementNesting = 200;
// - Chained operators: the binary operators (or, xor, ||, and, &&, the
//   comparisons, + - * /) and each ";" the tree makes a root (of "a;;;", and
//   the first of "a; b; c"), at most this many on one path from the line's
//   root to a leaf of its tree, through brackets and calls: in `a * b + c`
//   the path to a holds two. Operators of neighbouring operands, of the
//   arguments of one call and of the statements of one block are on
//   different paths. An assignment's "=" and a prefix "-" or "!" do not count.
constexpr int kMaxStatementOperators = 1000;
// - Work: what the parser does on a line, read or abandoned, in units of a
//   character read (parse_depth.h: each character a scanner steps over, and
//   each rule entered, tree node made or copied, result parsed, taken again
//   or put into the packrat memory, at a fixed weight that stands for its
//   time), at most this much per character of the line and this much
//   besides; and what the packrat memory keeps until the parse is done (its
//   results and their trees, in bytes), at most this much. So the time and
//   the memory of any line, valid or not, grow with its length by a fixed
//   factor whatever its shape: a few seconds and 200 MB for a line of 1 MB.
//   A line that would need more is refused when it passes a budget. The
//   work budget is more than twice what the costliest lines within the
//   bounds take: ordinary ones take 10 to 40 units a character, nests 200
//   deep 65, lines whose operands are names spelt like "if" with a "then"
//   later on the line up to 85, if forms that begin with "IF" or "If",
//   each read also as an expression, up to 130, and runs of 199 of them
//   without "endif" up to 145 (a few KB, where the fixed part counts).
constexpr std::uint64_t kParseWorkPerCharacter = 300;
constexpr std::uint64_t kParseWorkPerLine = 250000;
constexpr std::uint64_t kParseMemoryPerCharacter = 80;
constexpr std::uint64_t kParseMemoryPerLine = 16000000;
// Hard limits of any attempt of the parser, read or abandoned: an attempt
// that would go deeper fails as one that does not match. They lie well above
// the bounds, so that a reading within the bounds is the grammar's even when
// the grammar first tries readings several times deeper; what they cost is
// stack, which the compiler has (core/large_stack.h). Where an attempt
// deeper than them would have matched, the line reads as if it had not.
constexpr int kParseNestingLimit = 5 * kMaxStatementNesting;
constexpr int kParseChainLimit = 5 * kMaxStatementOperators;
// - Walk depth of macro lines: a macro call's lines are parsed and walked
//   inside the walk of the statement that calls it. A line whose tree,
//   walked below the levels already in use, would go deeper than this is
//   refused; a line of its own never comes near it (the bounds above keep
//   its tree below about 3,000 levels). Comments are no levels: neither a
//   comment's node nor a node that only groups an operand or a statement
//   with its comments (IsCommentGroup) counts, so that a comment never
//   changes whether a line fits.
constexpr int kMaxWalkDepth = 5000;

// Whether `node` is one that the grammar makes only because comments stand
// next to an operand or a statement: a factor (rule 6), a statement without
// its own "if" (rule 14) or a line body (rule 35) with a comment among its
// children. Its children stand for it; it is no level of the tree's depth.
template <typename Node>
bool IsCommentGroup(const Node& node) {
  const long rule = node.value.id().to_long();
  if (rule != kRuleFactor && rule != kRuleStatement && rule != kRuleLineBody) return false;
  if (rule == kRuleStatement) {
    // An if statement's node is its keyword, in any letter case.
    const std::string text(node.value.begin(), node.value.end());
    if (text.size() == 2 && (text[0] == 'i' || text[0] == 'I') && (text[1] == 'f' || text[1] == 'F')) return false;
  }
  for (const Node& child : node.children) {
    if (child.value.id().to_long() == kRuleComment) return true;
  }
  return false;
}

// Parses `text` up to its first NUL with the one grammar object of the
// process and the blank skipper. Blanks after the last token are skipped
// before `full` is decided, so `stop` points at the first character that no
// rule took (or at the end). `length` counts the characters of the matched
// tokens without blanks. `full` means the whole text was consumed; then
// `trees` holds one root. A line that the grammar accepts but beyond the
// bounds above, a line that does not parse where an attempt went beyond
// them, and a line whose work passed its budget, has `match` and `full`
// false, `length` 0 and `stop` where the parser first went beyond a bound:
// at the bracket, call or "if" that opens a level too many, or after the
// operand whose operator chains one too many; for a tree too deep below
// `depthInUse` levels of the walk, at the line's start; for a line that
// passed its budget without going beyond a bound, after the furthest token
// the parser had read.
ParseResult ParseStatementLine(const char* text, int depthInUse = 0);
inline ParseResult ParseStatementLine(const std::string& text, int depthInUse = 0) {
  return ParseStatementLine(text.c_str(), depthInUse);
}

// The same parse with nodes that keep their place in the line instead of a
// copy of their text: value.begin() and value.end() point into `text`. The
// trees have the shape of ParseStatementLine's, and the same bounds apply.
// Empty when the line does not parse whole (or within its budget).
using PositionTreeNode = boost::spirit::classic::tree_node<
    boost::spirit::classic::node_iter_data<const char*, boost::spirit::classic::nil_t>>;
std::vector<PositionTreeNode> ParseStatementPositions(const char* text, int depthInUse = 0);

// How many times, in this process, one of the rules the parser remembers per
// place (the expression, the if forms, the block) was parsed rather than taken
// from its memory: the parser's work, which grows with a line's length and
// not with the square of its depth.
std::uint64_t RememberedRuleParses();

// The work (see kParseWorkPerCharacter) of every parse of this process.
std::uint64_t ParseWorkDone();

// For tests: the hard limits of the nesting and of the chains that the
// parses of this process use from now on, in place of kParseNestingLimit and
// kParseChainLimit (0: those), as far as the stack holds them.
void SetParseHardLimits(int nesting, int chained);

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
