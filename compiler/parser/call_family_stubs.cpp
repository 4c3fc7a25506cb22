// Family operations of the call rule that are not built yet. A call of one of
// these families ends with a clear error rather than compiling into objects
// the controller would run wrongly; the family's own file replaces its entry.
#include "driver/catalog.h"
#include "driver/messages.h"
#include "parser/call_families.h"

namespace {

[[noreturn]] void RefuseUnbuiltFunction() {
  throw NMeldungen::CSyntaxError(
      gCatalog.TranslateSyntax("Funktion wird von dieser Version noch nicht unterst\xFCtzt"), 6);
}

}  // namespace

// Macro functions are not expanded inside statements yet: no macro expands
// the call.
void CompileMacroCall(const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&, std::string&) {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Funktion unbekannt"), 6);
}

void AddSceneArgumentConstants(ProgramObjectVector&, int, const ParseTreeNode&, int) { RefuseUnbuiltFunction(); }
void RegisterScene(const ParseTreeNode&, ProgramObjectVector&, int) { RefuseUnbuiltFunction(); }
void RenamePresetScene(const ParseTreeNode&, ProgramObjectVector&, int) { RefuseUnbuiltFunction(); }

void CheckConstantArgument(SProgramObject*, const ParseTreeNode&) { RefuseUnbuiltFunction(); }
