// Rule 7, the prefix operators: "!" (not) and "-" (negation) over one
// operand.
#include <string>

#include "core/error_exits.h"
#include "parser/objects/object_placement.h"
#include "parser/rules/rule_handlers.h"
#include "parser/symbol_tables.h"

void CompileUnaryOperator(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                          CJoinedText& result) {
  const std::string token = NodeText(node);
  int kind = kKindUnassigned;
  if (token == "!") {
    kind = kKindNot;
  } else if (token == "-") {
    kind = kKindNegate;
  } else {
    InternalError(109);
  }
  // The operand is the node's one child; any other count is internal error 127.
  if (node.children.size() != 1) InternalError(127);

  const int index = PlaceNodeObject(objects, context);
  SProgramObject* object = objects.at(static_cast<std::size_t>(index));
  object->name = token;
  object->kind = kind;

  // The operand becomes an input of the new operator object and notifies it, with no target object
  // of its own; only the gate index carries over.
  SWalkContext operand;
  operand.parentKind = kind;
  operand.parentIndex = index;
  operand.asInput = true;
  operand.notifyParent = true;
  operand.notifyChild = false;
  operand.targetIndex = -1;
  operand.recordOwner = false;
  operand.gateIndex = context.gateIndex;
  // `result` holds the token until now.
  result += CompileTreeNode(node.children[0], objects, operand);
  // For "-" over x the text is "-x", which differs from the object's name "-", so it becomes the
  // object's text.
  RegisterObjectText(object, result);
}
