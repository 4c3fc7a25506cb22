// Rules 12 (or, xor), 11 (and), 10 (comparisons), 9 (add, subtract) and 8
// (multiply, divide): one operator object over its two operands, left
// before right.
#include <cctype>
#include <string>
#include <utility>

#include "core/error_exits.h"
#include "parser/objects/object_placement.h"
#include "parser/rules/rule_handlers.h"
#include "parser/symbol_tables.h"

namespace {

struct SOperatorRow {
  int rule;
  const char* token;
  int kind;
};

// Tokens of the rules whose token decides the kind.
const SOperatorRow kOperatorRows[] = {
    {kRuleComparison, "==", kKindEqual},
    {kRuleComparison, ">", kKindGreater},
    {kRuleComparison, ">=", kKindGreaterEqual},
    {kRuleComparison, "=>", kKindGreaterEqual},
    {kRuleComparison, "<", kKindLess},
    {kRuleComparison, "<=", kKindLessEqual},
    {kRuleComparison, "=<", kKindLessEqual},
    {kRuleComparison, "!=", kKindNotEqual},
    {kRuleSum, "+", kKindPlus},
    {kRuleSum, "-", kKindMinus},
    {kRuleProduct, "*", kKindTimes},
    {kRuleProduct, "/", kKindDivide},
};

// The kind of `token` under `rule`; a token the grammar cannot produce ends
// the run (comparison 108, sum 128) or, for a product, stays unassigned.
int OperatorKind(int rule, const std::string& token) {
  for (const SOperatorRow& row : kOperatorRows) {
    if (row.rule == rule && token == row.token) return row.kind;
  }
  if (rule == kRuleComparison) InternalError(108);
  if (rule == kRuleSum) InternalError(128);
  return kKindUnassigned;
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void CompileBinaryOperator(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& result) {
  const int rule = NodeRule(node);
  const std::string token = NodeText(node);
  const int kind = rule == kRuleExpression || rule == kRuleAnd ? kKindUnassigned : OperatorKind(rule, token);
  if (node.children.size() != 2) InternalError(127);

  const int index = PlaceNodeObject(objects, context);
  SProgramObject* object = objects.at(static_cast<std::size_t>(index));

  if (rule == kRuleExpression) {
    object->name = LowerCase(token);
    object->kind = object->name == "xor" ? kKindXor : kKindOr;
  } else if (rule == kRuleAnd) {
    object->name = token;
    object->kind = kKindAnd;
  } else {
    object->name = token;
    object->kind = kind;
  }
  if (rule == kRuleComparison) {
    // A comparison yields one bit, whatever it compares.
    object->bitLength = 1;
    object->dataType = 1;
    object->bitLengthSet = true;
    object->dataTypeSet = true;
  }

  SWalkContext operand;
  operand.parentKind = object->kind;
  operand.parentIndex = index;
  operand.asInput = true;
  operand.notifyParent = true;
  operand.notifyChild = false;
  operand.targetIndex = -1;
  operand.recordOwner = false;
  operand.gateIndex = context.gateIndex;
  CJoinedText left = CompileTreeNode(node.children[0], objects, operand);
  const CJoinedText right = CompileTreeNode(node.children[1], objects, operand);

  // or, xor and || all read " or "; the others keep the token as written.
  // The token is the node's text, which `result` holds until now. It is
  // joined to the right operand first: a short operand and the token make
  // one small part, and the level costs one join instead of two.
  CJoinedText tail = rule == kRuleExpression ? CJoinedText(" or ") : result;
  tail += right;
  left += tail;
  result = std::move(left);
  RegisterObjectText(object, result);
}
