// Family operations of the call rule that are not built yet. Each does what
// the call rule needs to go on; the family's own file replaces it.
#include "driver/catalog.h"
#include "driver/messages.h"
#include "parser/call_families.h"

// Macro functions are not expanded inside statements yet: no macro expands
// the call.
void CompileMacroCall(const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&, std::string&) {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Funktion unbekannt"), 6);
}

void CompileInitgaCall(const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&, std::string&) {}
void CheckSerialInterface() {}
void AppendMessageOutObject(ProgramObjectVector&, int, const std::string&) {}
void ReleaseReservedObject(ProgramObjectVector&, int) {}
void CheckReadArgument(SProgramObject*) {}
void CheckEventArgument(SProgramObject*) {}
void SetAddressSource(SProgramObject*) {}

void AddSceneArgumentConstants(ProgramObjectVector&, int, const ParseTreeNode&, int) {}
void RegisterScene(const ParseTreeNode&, ProgramObjectVector&, int) {}
void RenamePresetScene(const ParseTreeNode&, ProgramObjectVector&, int) {}

void CheckConstantArgument(SProgramObject*, const ParseTreeNode&) {}
