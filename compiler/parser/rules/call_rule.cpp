// Calls of built-in functions: rule 5 (name(arguments)) and rule 36
// (address(...)). One call object per call; the families of call_families.h
// take over at fixed points of the generic path.
#include <cctype>
#include <string>

#include "core/catalog.h"
#include "core/messages.h"
#include "language/language_tables.h"
#include "parser/objects/object_placement.h"
#include "parser/objects/object_positions.h"
#include "parser/rules/argument_forms.h"
#include "parser/rules/call_families.h"
#include "parser/rules/rule_handlers.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kWrite = 46;
constexpr int kRead = 44;
constexpr int kScene = 50;
constexpr int kPresetScene = 149;
constexpr int kReadRs232 = 122;
constexpr int kSendRs232 = 123;
constexpr int kInitga = 65531;
constexpr int kWrongArgumentCountCode = 10;

bool IsEventFunction(int kind) { return kind == 60 || kind == 137 || kind == 138 || kind == 139; }

// The keywords of the if statement. A call spelt like one (If, IF, Then)
// is never the built-in "if" of the function table: it goes the way of every
// name that is no built-in function (where one spelt like "if" is unknown
// whatever the macro libraries define).
bool IsStatementKeyword(const std::string& name) {
  return name == "if" || name == "then" || name == "else" || name == "endif";
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Exact count n >= 0, or at least -n; names without a count are not checked.
void CheckArgumentCount(const std::string& name, std::size_t arguments) {
  const auto entry = gArgumentCountByName.find(name);
  if (entry == gArgumentCountByName.end()) return;
  const long long count = entry->second;
  const long long given = static_cast<long long>(arguments);
  const bool fits = count >= 0 ? given == count : given >= -count;
  if (!fits) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Falsche Anzahl von Argumente von "),
                                   kWrongArgumentCountCode);
  }
}

// The position of `object`, last seen at `hint`. The objects in front of a
// call may move while its arguments are compiled: a write nested in the
// value of another write removes the reserved object they share.
int PositionOf(const ProgramObjectVector& objects, const SProgramObject* object, int hint) {
  if (object == nullptr) return -1;
  if (hint >= 0 && static_cast<std::size_t>(hint) < objects.size() &&
      objects[static_cast<std::size_t>(hint)] == object) {
    return hint;
  }
  const std::size_t position = ObjectPosition(objects, object);
  return position == objects.size() ? -1 : static_cast<int>(position);
}

// The arguments of a call on the generic path, in the order written. The
// call and the reserved object of write are held as objects; their
// positions are read again for every argument.
void CompileGenericArguments(const ParseTreeNode& node, ProgramObjectVector& objects, SProgramObject* call,
                             int callIndex, SProgramObject* reserved, int kind, const SWalkContext& context,
                             CJoinedText& text) {
  text += "(";
  const bool action = gActionFunctionSet.count(kind) != 0;
  const auto web = gWebArgumentPositions.find(kind);
  int reservedIndex = -1;
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    const ParseTreeNode& argument = node.children[i];
    callIndex = PositionOf(objects, call, callIndex);
    SWalkContext child;
    child.parentKind = kind;
    child.parentIndex = callIndex;
    child.asInput = true;
    child.notifyParent = !action;
    child.notifyChild = false;
    child.gateIndex = context.gateIndex;
    if (i > 0 && kind == kWrite) {
      // The value of write is built into the reserved object where its
      // handler fills a given object.
      reservedIndex = PositionOf(objects, reserved, reservedIndex);
      child.parentKind = kKindConstant;
      child.notifyParent = false;
      child.targetIndex = reservedIndex;
    } else if (i > 0) {
      // A later argument builds an object of its own, as the first does:
      // the call's target (the reserved object of an enclosing write) is
      // the call object itself and is never handed on.
      child.recordOwner = context.recordOwner;
    }
    const CJoinedText argumentText = CompileTreeNode(argument, objects, child);
    if (i > 0) text += ",";
    text += argumentText;
    ParseDeclaredDataType(kind, argument, static_cast<int>(i));
    if (kind == kScene) {
      AddSceneArgumentConstants(objects, PositionOf(objects, call, callIndex), node, static_cast<int>(i));
    }
    if (web != gWebArgumentPositions.end()) {
      for (int32_t position : web->second) {
        if (position == static_cast<int32_t>(i)) {
          CheckConstantArgument(call, argument);
          break;
        }
      }
    }
  }
  if (gBusFunctionSet.count(kind) != 0) {
    if (kind == kScene) RegisterScene(node, objects, PositionOf(objects, call, callIndex));
    AppendMessageOutObject(objects, call, text);
  }
  if (kind == kPresetScene) RenamePresetScene(node, objects, PositionOf(objects, call, callIndex));
}

}  // namespace

void CompileCall(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                 CJoinedText& result) {
  const std::string name = LowerCase(result.str());
  result = name;
  const auto function = gFunctionIdByName.find(name);
  if (gInputFunctionIdByName.count(name) != 0 || function == gFunctionIdByName.end() || IsStatementKeyword(name)) {
    CompileMacroCall(node, objects, context, result);
    return;
  }
  const int kind = function->second;
  if (kind == kInitga) {
    CompileInitgaCall(node, objects, context, result);
    return;
  }

  int callIndex = context.targetIndex;
  if (callIndex == -1) {
    objects.push_back(new SProgramObject);
    callIndex = static_cast<int>(objects.size()) - 1;
  }
  SProgramObject* reserved = nullptr;
  if (kind == kWrite) {
    reserved = objects[static_cast<std::size_t>(callIndex)];
    objects.push_back(new SProgramObject);
    callIndex = static_cast<int>(objects.size()) - 1;
  }
  SProgramObject* call = objects[static_cast<std::size_t>(callIndex)];
  call->name = name;
  call->kind = kind;

  CheckArgumentCount(name, node.children.size());
  PlaceObject(objects, callIndex, context.parentIndex, context.asInput, context.notifyParent, context.notifyChild,
              context.targetIndex, context.recordOwner, context.gateIndex);
  if (kind == kReadRs232 || kind == kSendRs232) CheckSerialInterface();

  if (IsClockCalendarFunction(name)) {
    CompileClockCalendarArguments(node, objects, callIndex, name, kind, context.gateIndex, result);
  } else if (IsTimedFunction(kind)) {
    CompileTimedArguments(node, objects, callIndex, kind, context, result);
  } else {
    CompileGenericArguments(node, objects, call, callIndex, reserved, kind, context, result);
  }
  result += ")";

  RegisterObjectText(call, result);
  if (kind == kWrite) ReleaseReservedObject(objects, reserved);
  if (kind == kRead) CheckReadArgument(call);
  if (IsEventFunction(kind)) CheckEventArgument(call);
  if (gAddressOfFunctionSet.count(kind) != 0) SetAddressSource(call);
}
