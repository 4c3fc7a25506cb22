// Rule 14, the if statement: a then object (kind 25) over the condition,
// triggering the statements of the then branch, and with "else" an else
// object (kind 47) over a second copy of the condition for the else branch.
// Rules 28 and 29, an if without "endif", are always an error.
#include <string>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "parser/if_branch_checks.h"
#include "parser/objects/object_placement.h"
#include "parser/rules/rule_handlers.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kEndifMissingCode = 51;
constexpr int kIfStructureCode = 51;

// Appends a then or else object with the type b01 and returns its index.
int AppendIfObject(ProgramObjectVector& objects, int kind, const char* name) {
  SProgramObject* object = new SProgramObject;
  objects.push_back(object);
  object->name = name;
  object->kind = kind;
  object->bitLength = 1;
  object->dataType = 1;
  object->bitLengthSet = true;
  object->dataTypeSet = true;
  return static_cast<int>(objects.size() - 1);
}

void Place(ProgramObjectVector& objects, int index, const SWalkContext& context) {
  PlaceObject(objects, index, context.parentIndex, context.asInput, context.notifyParent, context.notifyChild,
              context.targetIndex, context.recordOwner, context.gateIndex);
}

// Index of the condition: the child before "then".
int FindCondition(const ParseTreeNode& node) {
  int index = 0;
  std::string text;
  int rule = 0;
  if (!FindChildKeyword(node, "then", index, text, rule)) {
    ApplicationError(kIfStructureCode, gCatalog.TranslateTypes("Die Bedingung des if-Ausdrucks fehlt!"));
  }
  return index;
}

// Compiles the condition as the input of the if object at `ifIndex`. At top
// level the condition stands alone; inside a branch it keeps the outer
// target and gate and records the if object in its branch list.
CJoinedText CompileCondition(const ParseTreeNode& node, int conditionIndex, ProgramObjectVector& objects,
                             int ifKind, int ifIndex, const SWalkContext& context) {
  SWalkContext condition;
  condition.parentKind = ifKind;
  condition.parentIndex = ifIndex;
  condition.asInput = true;
  condition.notifyParent = true;
  condition.notifyChild = false;
  const bool topLevel = context.parentKind == kKindUnassigned;
  condition.targetIndex = topLevel ? -1 : context.targetIndex;
  condition.recordOwner = !topLevel;
  condition.gateIndex = topLevel ? -1 : context.gateIndex;
  return CompileTreeNode(node.children.at(static_cast<std::size_t>(conditionIndex)), objects, condition);
}

SWalkContext BranchContext(int ifKind, int ifIndex, int targetIndex) {
  SWalkContext branch;
  branch.parentKind = ifKind;
  branch.parentIndex = ifIndex;
  branch.asInput = false;
  branch.notifyParent = false;
  branch.notifyChild = true;
  branch.targetIndex = targetIndex;
  branch.recordOwner = false;
  branch.gateIndex = ifIndex;
  return branch;
}

}  // namespace

void CompileIfStatement(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                        CJoinedText& result) {
  if (NodeText(node).empty()) {
    // A statement grouped with the comments around it.
    result = CompileGroupedStatement(node, objects, context);
    return;
  }
  const int thenIndex = AppendIfObject(objects, kKindIf, "if_then");
  SProgramObject* thenObject = objects.back();
  result = "if_then";

  const int conditionIndex = FindCondition(node);
  const CJoinedText thenCondition = CompileCondition(node, conditionIndex, objects, kKindIf, thenIndex, context);
  result += " ";
  result += thenCondition;

  // A failed search for "else" leaves the index where it was, so "endif" is
  // searched from the same place.
  std::string text;
  int rule = 0;
  int thenBranch = conditionIndex + 2;
  const bool hasElse = FindChildKeyword(node, "else", thenBranch, text, rule);
  if (!hasElse) {
    thenBranch = conditionIndex + 2;
    if (!FindChildKeyword(node, "endif", thenBranch, text, rule)) {
      ApplicationError(kIfStructureCode, gCatalog.TranslateTypes("Keine Anweisung im then-Zweig vorhanden"));
    }
  }
  const CJoinedText thenText = CompileTreeNode(node.children.at(static_cast<std::size_t>(thenBranch)), objects,
                                               BranchContext(kKindIf, thenIndex, context.targetIndex));
  result += " then ";
  result += thenText;
  result += " endif ";
  RegisterObjectText(thenObject, result);
  Place(objects, thenIndex, context);
  CheckBranchStatements(*thenObject);
  CollectBranchFunctions(thenObject);
  if (!hasElse) return;

  const CJoinedText thenResult = result;
  result = "if_else";
  const int elseIndex = AppendIfObject(objects, kKindElse, "if_else");
  SProgramObject* elseObject = objects.back();
  const int secondCondition = FindCondition(node);
  const CJoinedText elseCondition = CompileCondition(node, secondCondition, objects, kKindElse, elseIndex, context);
  result += " ";
  result += elseCondition;
  CheckElseCondition(*elseObject);

  int elseBranch = secondCondition + 2;
  FindChildKeyword(node, "else", elseBranch, text, rule);
  elseBranch += 1;  // the "else" child itself
  if (!FindChildKeyword(node, "endif", elseBranch, text, rule)) {
    ApplicationError(kIfStructureCode, gCatalog.TranslateTypes("Keine Anweisung im else-Zweig vorhanden"));
  }
  const CJoinedText elseText = CompileTreeNode(node.children.at(static_cast<std::size_t>(elseBranch)), objects,
                                               BranchContext(kKindElse, elseIndex, -1));
  result += " then ";
  result += elseText;
  result += " endif ";
  RegisterObjectText(elseObject, result);
  Place(objects, elseIndex, context);
  CheckBranchStatements(*elseObject);
  CollectBranchFunctions(elseObject);
  result = thenResult;
}

void CompileIfWithoutEndif(const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&, CJoinedText&) {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("\"endif\" fehlt."), kEndifMissingCode);
}
