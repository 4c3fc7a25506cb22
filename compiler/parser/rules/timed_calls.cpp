// Timed functions (after, delay, cycle, afterc, delayc): arguments with
// contexts of their own and generated constants as further inputs.
#include <string>

#include "language/language_tables.h"
#include "parser/objects/kinds_below.h"
#include "parser/objects/value_range_checks.h"
#include "parser/rules/call_families.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kAfter = 136;
constexpr int kDelay = 79;
constexpr int kCycle = 57;
constexpr int kAfterC = 65529;
constexpr int kDelayC = 65530;

// Data type and bit-length codes of the generated constants.
constexpr int kTypeU = 2;
constexpr int kTypeB = 1;
constexpr int kBits64 = 10;
constexpr int kBits1 = 1;

// Defines the constant "<n>dummyVar" (n the next counter value) and makes
// it the call's next input.
void AppendGeneratedConstant(ProgramObjectVector& objects, int callIndex, int dataType, int bitLength) {
  const std::string name = std::to_string(gDummyVarCounter) + "dummyVar";
  ++gDummyVarCounter;
  DefineSymbolObject(name, objects, kKindConstant, dataType, bitLength, true, -1);
  AppendInput(objects[static_cast<std::size_t>(callIndex)], objects.back());
}

SWalkContext ArgumentContext(int kind, int callIndex, int gateIndex) {
  SWalkContext context;
  context.parentKind = kind;
  context.parentIndex = callIndex;
  context.gateIndex = gateIndex;
  return context;
}

}  // namespace

bool IsTimedFunction(int kind) {
  return kind == kAfter || kind == kAfterC || kind == kDelayC || kind == kDelay || kind == kCycle;
}

void CompileTimedArguments(const ParseTreeNode& node, ProgramObjectVector& objects, int callIndex, int kind,
                           const SWalkContext& context, CJoinedText& text) {
  const ParseTreeNode& first = node.children.at(0);
  const ParseTreeNode& second = node.children.at(1);
  if (kind == kAfterC || kind == kDelayC) {
    // The first argument is attached as the call is attached to its parent,
    // the second likewise but never triggered by it; the third is triggered
    // by the call. None of them gets the call's target: that is the call
    // object itself (the reserved object of an enclosing write).
    SWalkContext b = ArgumentContext(kind, callIndex, context.gateIndex);
    b.asInput = context.asInput;
    b.notifyParent = context.notifyParent;
    b.notifyChild = context.notifyChild;
    b.recordOwner = context.recordOwner;
    text += "(" + CompileTreeNode(first, objects, b);
    SWalkContext c = b;
    c.notifyChild = false;
    text += "," + CompileTreeNode(second, objects, c);
    SWalkContext d = ArgumentContext(kind, callIndex, context.gateIndex);
    d.asInput = true;
    d.notifyChild = true;
    text += "," + CompileTreeNode(node.children.at(2), objects, d);
    AppendGeneratedConstant(objects, callIndex, kTypeB, kBits1);
    return;
  }
  SWalkContext a = ArgumentContext(kind, callIndex, context.gateIndex);
  a.asInput = true;
  a.notifyParent = true;
  text += "(";
  text += CompileTreeNode(first, objects, a);
  text += "," + CompileTreeNode(second, objects, a);
  if (kind == kCycle) {
    CheckValueRangeInteger(NodeText(OperandOf(first)), SValueLimits{"0", "255"});
    CheckValueRangeInteger(NodeText(OperandOf(second)), SValueLimits{"0", "59"});
  }
  AppendGeneratedConstant(objects, callIndex, kTypeU, kBits64);
  if (kind != kCycle) AppendGeneratedConstant(objects, callIndex, kTypeB, kBits1);
}
