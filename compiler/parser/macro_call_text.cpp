#include "parser/macro_call_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "parser/compile_drivers.h"
#include "parser/expression_text.h"
#include "parser/tree_walker.h"

namespace {

// The child indices that lead from `from` to `target`; false when `target`
// is no node of that tree.
bool FindPath(const ParseTreeNode& from, const ParseTreeNode* target, std::vector<size_t>& path) {
  if (&from == target) return true;
  for (size_t i = 0; i < from.children.size(); ++i) {
    path.push_back(i);
    if (FindPath(from.children[i], target, path)) return true;
    path.pop_back();
  }
  return false;
}

// Past the ")" that closes the "(" at `open`, or null. Quoted texts, $...$
// texts and /* */ comments may hold parentheses of their own.
const char* PastClosingParenthesis(const char* open) {
  int depth = 0;
  for (const char* p = open; *p != '\0'; ++p) {
    if (*p == '"' || *p == '$') {
      p = std::strchr(p + 1, *p);
      if (p == nullptr) return nullptr;
    } else if (p[0] == '/' && p[1] == '*') {
      p = std::strstr(p + 2, "*/");
      if (p == nullptr) return nullptr;
      ++p;
    } else if (p[0] == '/' && p[1] == '/') {
      return nullptr;
    } else if (*p == '(') {
      ++depth;
    } else if (*p == ')' && --depth == 0) {
      return p + 1;
    }
  }
  return nullptr;
}

// The call as written, found through the same node of the statement parsed
// again with positions; empty when that fails.
std::string CallAsWritten(const ParseTreeNode& node) {
  const SCompiledStatement& statement = gCompiledStatement;
  if (statement.text == nullptr || statement.root == nullptr) return {};
  std::vector<size_t> path;
  if (!FindPath(*statement.root, &node, path)) return {};
  // Parsed again with the bounds of its first parse: its root was walked
  // one level below the levels then in use, and the walk now stands at the
  // call, `path` further down.
  const int depthInUse = std::max(0, TreeWalkDepth() - static_cast<int>(path.size()) - 1);
  const std::vector<PositionTreeNode> trees = ParseStatementPositions(statement.text, depthInUse);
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
  while (*open != '\0' && std::isspace(static_cast<unsigned char>(*open))) ++open;
  if (*open != '(') return {};
  const char* end = PastClosingParenthesis(open);
  if (end == nullptr) return {};
  return std::string(name, nameEnd) + std::string(open, end);
}

}  // namespace

std::string MacroCallText(const ParseTreeNode& node) {
  std::string text = CallAsWritten(node);
  if (text.empty()) text = FormatExpressionText(node);
  return text;
}
