#include "parser/tree_walker.h"

#include <algorithm>

#include "core/error_exits.h"
#include "core/messages.h"
#include "parser/rule_dispatch.h"

namespace {

constexpr int kEndifMissingCode = 51;

// The statement context every message collects on its way out.
void AppendContext(std::string& text, const CJoinedText& result) { text += StatementContext(result); }

// A level inside an if branch, or an if statement itself.
bool IsBranchLevel(int rule, const SWalkContext& context) {
  return context.gateIndex != -1 || rule == kRuleStatement;
}

bool IsBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

int gWalkDepth = 0;

// The node's own text as one part.
CJoinedText NodeJoinedText(const ParseTreeNode& node) {
  const auto length = node.value.end() - node.value.begin();
  if (length <= 0) return CJoinedText();
  const char* first = &*node.value.begin();
  return CJoinedText(first, first + length);
}

// One level of the walk, left again however its node's compile ends. A
// comment, and a node that groups an operand or a statement with its
// comments, is no level (grammar.h).
class CWalkLevel {
 public:
  explicit CWalkLevel(const ParseTreeNode& node)
      : counted_(NodeRule(node) != kRuleComment && !IsCommentGroup(node)) {
    if (counted_) ++gWalkDepth;
  }
  ~CWalkLevel() {
    if (counted_) --gWalkDepth;
  }
  CWalkLevel(const CWalkLevel&) = delete;
  CWalkLevel& operator=(const CWalkLevel&) = delete;

 private:
  const bool counted_;
};

}  // namespace

std::string StatementContext(const CJoinedText& result) {
  if (result.empty()) return std::string();
  std::string context = " in >";
  result.AppendTo(context);
  return context + "< ";
}

int TreeWalkDepth() { return gWalkDepth; }

CJoinedText CompileTreeNode(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context) {
  const CWalkLevel level(node);
  CJoinedText result = NodeJoinedText(node);
  const int rule = NodeRule(node);
  if (rule == kRuleNone) {
    // Only a blank line that no rule claimed may reach the walker untagged.
    if (context.parentKind != kKindUnassigned || !IsBlankText(NodeText(node))) InternalError(127);
    return result;
  }
  if (rule == kRuleEmptyLine) return result;
  RuleHandler handler = FindRuleHandler(rule);
  if (handler == nullptr) InternalError(127);
  try {
    handler(node, objects, context, result);
  } catch (NMeldungen::CRuntimeError& e) {
    AppendContext(e.text, result);
    throw NMeldungen::CRuntimeError(e);
  } catch (CBranchStatementError& e) {
    if (!IsBranchLevel(rule, context)) AppendContext(e.text, result);
    throw;
  } catch (NMeldungen::CSyntaxError& e) {
    if (e.code != kEndifMissingCode) AppendContext(e.text, result);
    throw NMeldungen::CSyntaxError(e);
  } catch (NMeldungen::CWarnung& w) {
    AppendContext(w.text, result);
    throw NMeldungen::CWarnung(w);
  }
  return result;
}

CJoinedText CompileTreeNode(const ParseTreeNode& node, ProgramObjectVector& objects, int parentKind,
                            int parentIndex, bool asInput, bool notifyParent, bool notifyChild, int targetIndex,
                            bool recordOwner, int gateIndex) {
  SWalkContext context;
  context.parentKind = parentKind;
  context.parentIndex = parentIndex;
  context.asInput = asInput;
  context.notifyParent = notifyParent;
  context.notifyChild = notifyChild;
  context.targetIndex = targetIndex;
  context.recordOwner = recordOwner;
  context.gateIndex = gateIndex;
  return CompileTreeNode(node, objects, context);
}
