// Rule 13, the assignment target = expression. Outside if branches it
// defines a variable; inside a branch it becomes a set object that the if
// object triggers; in the ETS import statements only the value is compiled.
#include <cctype>
#include <iostream>
#include <string>
#include <utility>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "core/settings.h"
#include "language/language_tables.h"
#include "language/predefined_constants.h"
#include "parser/compile_state.h"
#include "parser/objects/object_placement.h"
#include "parser/objects/object_positions.h"
#include "parser/rules/literal_constant.h"
#include "parser/rules/rule_handlers.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kDeclarationExpectedCode = 5;

const ParseTreeNode& Target(const ParseTreeNode& node) { return node.children[0]; }
const ParseTreeNode& Value(const ParseTreeNode& node) { return node.children[1]; }

// Two children, target and value, and any comments after them.
void CheckChildren(const ParseTreeNode& node) {
  std::size_t count = 0;
  for (const ParseTreeNode& child : node.children) {
    if (NodeRule(child) != kRuleComment) ++count;
  }
  if (count == 2 && NodeRule(node.children[1]) != kRuleComment) return;
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Deklaration erwartet: x=y"), kDeclarationExpectedCode);
}

void Place(ProgramObjectVector& objects, int index, const SWalkContext& context) {
  PlaceObject(objects, index, context.parentIndex, context.asInput, context.notifyParent, context.notifyChild,
              context.targetIndex, context.recordOwner, context.gateIndex);
}

SWalkContext ValueContext(int parentKind, int parentIndex, bool asInput, bool notifyParent, int targetIndex,
                          int gateIndex) {
  SWalkContext context;
  context.parentKind = parentKind;
  context.parentIndex = parentIndex;
  context.asInput = asInput;
  context.notifyParent = notifyParent;
  context.notifyChild = false;
  context.targetIndex = targetIndex;
  context.recordOwner = false;
  context.gateIndex = gateIndex;
  return context;
}

// A constant's value text without its type suffix ("255u08" -> "255",
// "3.5f32" -> "3.5"). Only a real suffix is dropped: the tail of "0.25" or
// "1.5e10" is part of the number.
std::string WithoutTypeSuffix(const std::string& text) {
  if (text.size() > 2) {
    const std::string tail = text.substr(text.size() - 3);
    const bool letter = std::isalpha(static_cast<unsigned char>(tail[0])) != 0;
    if (letter && gTypeLimitsBySuffix.count(LowerCaseText(tail)) != 0) return text.substr(0, text.size() - 3);
  }
  return text;
}

// Records a variable assigned a u08 or float constant for the lookups by
// name.
void RecordConstantValue(const std::string& name, const SProgramObject& variable) {
  if (variable.inputs.empty()) return;
  SProgramObject* value = variable.inputs.front();
  if (value == nullptr || value->kind != kKindConstant) return;
  if (value->dataType == 2 && value->bitLength == 4) {
    gByteConstantTexts[name] = WithoutTypeSuffix(value->value.str());
    gConstantObjectsByName[name] = value;
  }
  if (value->dataType == 4 && (value->bitLength == 5 || value->bitLength == 7)) {
    gFloatConstantTexts[name] = WithoutTypeSuffix(value->value.str());
    gConstantObjectsByName[name] = value;
  }
}

// A statement of the user's (not one the compiler wrote) that assigns the
// name of a predefined constant.
bool AssignsPredefinedConstant(const std::string& target) {
  const bool userStatement = gCompilePhase != kPhasePredefined && !gCompilingOwnStatements;
  return userStatement && IsPredefinedConstantName(target);
}

void CompileDefinition(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& result) {
  CheckChildren(node);
  const std::string target = NodeText(Target(node));
  CompileTreeNode(Target(node), objects,
                  ValueContext(kKindVariable, 0, false, false, context.targetIndex, context.gateIndex));
  if (gImportedAddresses.count(target) == 0) InternalError(gCompilePhase == kPhasePredefined ? 121 : 115);
  const int index = FindImportedAddressObject(target, objects);
  SProgramObject* variable = objects.at(static_cast<std::size_t>(index));
  variable->name = target;
  if (gCompilePhase == kPhasePredefined) variable->predefined = true;
  try {
    Place(objects, index, context);
  } catch (const NMeldungen::CWarnung& w) {
    // A cycle closed by placing the variable does not stop the statement.
    if (gSettings.verbose != 0) {
      std::cout << std::endl
                << " !" << gCatalog.TranslateTypes("Warnung") << ": " << w.text << " >" << target << "< "
                << std::endl;
    }
  }
  const CJoinedText value =
      CompileTreeNode(Value(node), objects, ValueContext(kKindVariable, index, true, true, -1, context.gateIndex));
  result = target + "=";
  result += value;
  // The user may assign no predefined constant, also none that is compiled
  // after the program (the version constant), which has no object yet.
  if (AssignsPredefinedConstant(target)) RefusePredefinedRedefinition();
  RegisterObjectText(variable, result);
  RecordConstantValue(target, *variable);
}

void CompileSet(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                CJoinedText& result) {
  CheckChildren(node);
  objects.push_back(new SProgramObject);
  const int index = static_cast<int>(objects.size() - 1);
  SProgramObject* set = objects.back();
  Place(objects, index, context);
  set->name = NodeText(node);
  set->kind = kKindSet;
  const SWalkContext operand = ValueContext(kKindSet, index, true, false, -1, context.gateIndex);
  result = CompileTreeNode(Target(node), objects, operand);
  result += "=";
  const std::size_t sizeBefore = objects.size();
  result += CompileTreeNode(Value(node), objects, operand);
  // A predefined constant is refused in a branch as at top level, and the
  // message reads as that of the same assignment at top level.
  if (AssignsPredefinedConstant(NodeText(Target(node)))) RefusePredefinedRedefinitionInBranch(result);
  result += "--Set";
  // A slow function's result, not the if object, triggers the set object.
  if (set->inputs.size() > 1 && set->inputs[1] != nullptr && gSlowFunctionSet.count(set->inputs[1]->kind) != 0) {
    CheckRecursion(set->inputs[1], set);
    set->gate = nullptr;
  }
  RegisterObjectText(set, result);
  if (objects.size() != sizeBefore) {
    const std::size_t last = objects.size() - 1;
    std::swap(objects[static_cast<std::size_t>(index)], objects[last]);
    NoteObjectsExchanged(objects, static_cast<std::size_t>(index), last);
  }
}

// The value of an ETS import statement; the target is not looked at.
void CompileImportValue(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                        CJoinedText& result) {
  const ParseTreeNode* value = nullptr;
  for (const ParseTreeNode& child : node.children) {
    if (NodeRule(child) != kRuleComment) value = &child;
  }
  if (value == nullptr || node.children.size() < 2) InternalError(127);
  const CJoinedText text =
      CompileTreeNode(*value, objects, ValueContext(kKindVariable, 0, false, false, -1, context.gateIndex));
  result = "=";
  result += text;
}

}  // namespace

void CompileAssignment(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& result) {
  if (context.parentKind == kKindIf || context.parentKind == kKindElse) {
    CompileSet(node, objects, context, result);
  } else if (gCompilePhase == kPhaseImport) {
    CompileImportValue(node, objects, context, result);
  } else {
    CompileDefinition(node, objects, context, result);
  }
}
