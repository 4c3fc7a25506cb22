#include "parser/rules/macro_call_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "parser/compile_drivers.h"
#include "parser/rules/expression_text.h"
#include "parser/tree_walker.h"

// What the macro calls of one statement share, made at its first call: where
// each node of the statement's tree hangs, and the statement parsed again
// with positions. A line with many calls is parsed again once, not once per
// call.
struct SStatementCallPlaces {
  struct SPlace {
    const ParseTreeNode* node;
    const ParseTreeNode* parent;
    size_t index;  // of `node` among the parent's children
  };
  std::vector<SPlace> places;  // every node below the root, by address
  bool parsed = false;
  int depthInUse = 0;  // the bounds of the parse with positions
  std::vector<PositionTreeNode> trees;
};

namespace {

bool PlaceBefore(const SStatementCallPlaces::SPlace& place, const ParseTreeNode* node) {
  return std::less<const ParseTreeNode*>()(place.node, node);
}

SStatementCallPlaces& StatementCallPlaces(const ParseTreeNode& root) {
  std::shared_ptr<SStatementCallPlaces>& shared = gCompiledStatement.callPlaces;
  if (shared) return *shared;
  shared = std::make_shared<SStatementCallPlaces>();
  std::vector<const ParseTreeNode*> open{&root};
  while (!open.empty()) {
    const ParseTreeNode* parent = open.back();
    open.pop_back();
    for (size_t i = 0; i < parent->children.size(); ++i) {
      shared->places.push_back({&parent->children[i], parent, i});
      open.push_back(&parent->children[i]);
    }
  }
  std::sort(shared->places.begin(), shared->places.end(),
            [](const SStatementCallPlaces::SPlace& a, const SStatementCallPlaces::SPlace& b) {
              return PlaceBefore(a, b.node);
            });
  return *shared;
}

// The child indices that lead from `root` to `target`; false when `target`
// is no node of that tree.
bool FindPath(const SStatementCallPlaces& places, const ParseTreeNode& root, const ParseTreeNode* target,
              std::vector<size_t>& path) {
  while (target != &root) {
    const auto place = std::lower_bound(places.places.begin(), places.places.end(), target, PlaceBefore);
    if (place == places.places.end() || place->node != target) return false;
    path.push_back(place->index);
    target = place->parent;
  }
  std::reverse(path.begin(), path.end());
  return true;
}

using TextRange = std::pair<const char*, const char*>;

// The first and the last character that the tokens below `node` take.
void TokenSpan(const PositionTreeNode& node, TextRange& span) {
  if (node.children.empty()) {
    if (span.first == nullptr || node.value.begin() < span.first) span.first = node.value.begin();
    if (span.second == nullptr || node.value.end() > span.second) span.second = node.value.end();
  }
  for (const PositionTreeNode& child : node.children) TokenSpan(child, span);
}

// The places of the comments (rule 15) that the grammar found below `node`,
// in the order of the line: the text from the comment's opening literal to
// its last token (a closing "*/", a line end, or the ";" it takes along).
void CollectComments(const PositionTreeNode& node, std::vector<TextRange>& comments) {
  if (static_cast<int>(node.value.id().to_long()) == kRuleComment) {
    TextRange span{nullptr, nullptr};
    TokenSpan(node, span);
    if (span.first != nullptr) comments.push_back(span);
    return;
  }
  for (const PositionTreeNode& child : node.children) CollectComments(child, comments);
}

// Past the ")" that closes the "(" at `open`, or null. Quoted texts, $...$
// texts and the call's comments may hold parentheses of their own.
const char* PastClosingParenthesis(const char* open, const std::vector<TextRange>& comments) {
  int depth = 0;
  auto comment = comments.begin();
  for (const char* p = open; *p != '\0'; ++p) {
    while (comment != comments.end() && comment->first < p) ++comment;
    if (comment != comments.end() && comment->first == p) {
      p = comment->second - 1;
    } else if (*p == '"' || *p == '$') {
      p = std::strchr(p + 1, *p);
      if (p == nullptr) return nullptr;
    } else if (*p == '(') {
      ++depth;
    } else if (*p == ')' && --depth == 0) {
      return p + 1;
    }
  }
  return nullptr;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The places of the prefix "-" operators (rule 7) below `node`: a digit
// after one of them would make a signed literal of the two.
void CollectPrefixMinus(const PositionTreeNode& node, std::set<const char*>& places) {
  const char* begin = node.value.begin();
  if (static_cast<int>(node.value.id().to_long()) == kRuleUnary && node.value.end() - begin == 1 && *begin == '-') {
    places.insert(begin);
  }
  for (const PositionTreeNode& child : node.children) CollectPrefixMinus(child, places);
}

// Characters of names, keywords and literals: two of them side by side
// belong to one token.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }

// Whether the character at `left` and `right`, written side by side, would
// be read as one token where the grammar read two: a name or literal
// running on (a b, 1 and), a longer operator or a comment (= =, < =, & &,
// / *), or a prefix "-" that would sign a number (- 5).
bool WouldJoin(const char* left, char right, const std::set<const char*>& prefixMinus) {
  if (IsBlank(*left) || IsBlank(right)) return false;
  if (IsWordCharacter(*left) && IsWordCharacter(right)) return true;
  if (*left == '-' && prefixMinus.count(left) != 0) {
    return std::isdigit(static_cast<unsigned char>(right)) != 0 || right == '.';
  }
  static const char* const kPairs[] = {"==", "!=", "<=", ">=", "=<", "=>", "&&", "||", "//", "/*", "*/"};
  for (const char* pair : kPairs) {
    if (*left == pair[0] && right == pair[1]) return true;
  }
  return false;
}

// The text from `begin` to `end` without the comments in it, as if they
// were not written: exactly their characters go, blanks around them stay.
// Where the characters on both sides of a comment would otherwise run into
// one token (a/* c */b, -/* c */5), one blank keeps them apart.
std::string WithoutComments(const char* begin, const char* end, const std::vector<TextRange>& comments,
                            const std::set<const char*>& prefixMinus) {
  std::string text;
  const char* left = nullptr;  // the last character kept
  bool cut = false;            // a comment was left out after it
  auto keep = [&](const char* from, const char* to) {
    if (from == to) return;
    if (cut && left != nullptr && WouldJoin(left, *from, prefixMinus)) text += ' ';
    text.append(from, to);
    left = to - 1;
    cut = false;
  };
  const char* from = begin;
  for (const TextRange& comment : comments) {
    if (comment.first < from || comment.second > end) continue;
    keep(from, comment.first);
    cut = true;
    from = comment.second;
  }
  keep(from, end);
  return text;
}

// The call as written, found through the same node of the statement parsed
// again with positions; empty when that fails.
std::string CallAsWritten(const ParseTreeNode& node) {
  const SCompiledStatement& statement = gCompiledStatement;
  if (statement.text == nullptr || statement.root == nullptr) return {};
  SStatementCallPlaces& places = StatementCallPlaces(*statement.root);
  std::vector<size_t> path;
  if (!FindPath(places, *statement.root, &node, path)) return {};
  // Parsed again with the bounds of its first parse: its root was walked
  // one level below the levels then in use, and the walk now stands at the
  // call, `path` further down, where the nodes that group comments are no
  // levels.
  int levels = IsCommentGroup(*statement.root) ? 0 : 1;
  const ParseTreeNode* step = statement.root;
  for (size_t index : path) {
    step = &step->children.at(index);
    if (!IsCommentGroup(*step)) ++levels;
  }
  const int depthInUse = std::max(0, TreeWalkDepth() - levels);
  if (!places.parsed || places.depthInUse != depthInUse) {
    places.trees = ParseStatementPositions(statement.text, depthInUse);
    places.parsed = true;
    places.depthInUse = depthInUse;
  }
  const std::vector<PositionTreeNode>& trees = places.trees;
  if (trees.empty()) return {};
  const PositionTreeNode* at = &trees.front();
  for (size_t index : path) {
    if (index >= at->children.size()) return {};
    at = &at->children[index];
  }
  const char* name = at->value.begin();
  const char* nameEnd = at->value.end();
  if (static_cast<int>(at->value.id().to_long()) != kRuleCall || std::string(name, nameEnd) != NodeText(node)) {
    return {};
  }
  const char* open = nameEnd;
  while (*open != '\0' && IsBlank(*open)) ++open;
  if (*open != '(') return {};
  std::vector<TextRange> comments;
  CollectComments(*at, comments);
  std::sort(comments.begin(), comments.end());
  const char* end = PastClosingParenthesis(open, comments);
  if (end == nullptr) return {};
  std::set<const char*> prefixMinus;
  CollectPrefixMinus(*at, prefixMinus);
  return std::string(name, nameEnd) + WithoutComments(open, end, comments, prefixMinus);
}

}  // namespace

std::string MacroCallText(const ParseTreeNode& node) {
  std::string text = CallAsWritten(node);
  if (text.empty()) text = FormatExpressionText(node);
  return text;
}
