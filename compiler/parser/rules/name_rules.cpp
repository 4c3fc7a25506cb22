// Names of variables: identifiers (rule 3), names beginning with "__"
// (rule 33) and names beginning with "$" (rule 22, only in the statements of
// the ETS import).
#include <string>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/objects/object_placement.h"
#include "parser/objects/object_positions.h"
#include "parser/rules/rule_handlers.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kRecursionCode = 7;
constexpr int kDollarNameCode = 23;
constexpr int kUnderscoreNameCode = 83;

[[noreturn]] void ThrowInvalidName(int code) {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Ung\xFCltiger Variablenname"), code);
}

// Finds or makes the variable `name`; with a target index the object there
// becomes the variable instead of a new one. Returns its position.
int DefineVariable(const std::string& name, ProgramObjectVector& objects, int targetIndex) {
  // A name defined before: its object, found with one search.
  const auto known = gImportedAddresses->find(name);
  if (known != gImportedAddresses->end()) return static_cast<int>(ObjectPosition(objects, known->second));
  if (targetIndex == -1) {
    DefineSymbolObject(name, objects, kKindVariable, 0, 0, true);
  } else {
    SProgramObject* target = objects.at(static_cast<std::size_t>(targetIndex));
    gImportedAddresses[name] = target;
    target->name = name;
    target->MergeDataType(0, 0);
    target->kind = kKindVariable;
  }
  return FindImportedAddressObject(name, objects);
}

void Place(ProgramObjectVector& objects, int index, const SWalkContext& context) {
  PlaceObject(objects, index, context.parentIndex, context.asInput, context.notifyParent, context.notifyChild,
              context.targetIndex, context.recordOwner, context.gateIndex);
}

// A variable whose placement would make it depend on itself ends the run.
void PlaceVariable(ProgramObjectVector& objects, int index, const SWalkContext& context, const std::string& name) {
  try {
    Place(objects, index, context);
  } catch (const NMeldungen::CWarnung& w) {
    ApplicationError(kRecursionCode, " !" + gCatalog.TranslateTypes("Unerlaubte") + " " + w.text + " >" + name +
                                         "=f(" + name + ")< ");
  }
}

void CompileVariableName(ProgramObjectVector& objects, const SWalkContext& context, const std::string& name) {
  const int index = DefineVariable(name, objects, context.targetIndex);
  PlaceVariable(objects, index, context, name);
  RegisterObjectText(objects[static_cast<std::size_t>(index)], name);
}

// "__" names belong to macro code: a macro-function expansion, a line of the
// [Macros] expansion, or a line past the lines that expansion inserted.
bool UnderscoreNameAllowed() {
  return gCompilePhase == kPhaseMacroFunction || gCompileLineIsExpanded || gCompileStatementIndex > gMacroLineCount;
}

}  // namespace

void CompileIdentifier(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& written) {
  const std::string result = written.str();
  CompileVariableName(objects, context, result);
}

void CompileUnderscoreName(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& written) {
  const std::string result = written.str();
  if (!UnderscoreNameAllowed()) ThrowInvalidName(kUnderscoreNameCode);
  CompileVariableName(objects, context, result);
}

void CompileDollarName(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& written) {
  const std::string result = written.str();
  if (gCompilePhase != kPhaseImport) ThrowInvalidName(kDollarNameCode);
  DefineSymbolObject(result, objects, kKindVariable, 0, 0, true);
  const int index = FindImportedAddressObject(result, objects);
  Place(objects, index, context);
  RegisterObjectText(objects[static_cast<std::size_t>(index)], result);
}
