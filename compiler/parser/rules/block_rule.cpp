// Rule 30, statements in braces. The block makes no object of its own; its
// text is the inner text between "{" and "}".
#include <string>

#include "core/catalog.h"
#include "core/messages.h"
#include "parser/rules/rule_handlers.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kEndifMissingCode = 51;

}  // namespace

void CompileBlockRule(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                      CJoinedText& result) {
  result = "{";
  if (node.children.empty()) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("\"endif\" fehlt."), kEndifMissingCode);
  }
  int index = 0;
  std::string text;
  int rule = 0;
  if (FindChildToken(node, ";", index, text, rule)) {
    // The list node itself carries the ";".
    const ParseTreeNode& list = node.children.at(static_cast<std::size_t>(index + 1));
    result = "{";
    result += CompileTreeNode(list, objects, context);
    result += "}";
    return;
  }
  index = 0;
  if (!FindChildToken(node, "}", index, text, rule)) return;
  const ParseTreeNode& inner = node.children.at(static_cast<std::size_t>(index));
  if (rule == kRuleStatement && text.empty()) {
    // A statement grouped with its comments: the members one by one.
    result += CompileGroupedStatement(inner, objects, context);
    result += "}";
  } else {
    result += CompileTreeNode(inner, objects, context);
    result += "}";
  }
}
