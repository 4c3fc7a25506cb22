// Family operations of the call rule that are not built yet; the family's
// own file replaces its entry.
#include "driver/catalog.h"
#include "driver/messages.h"
#include "parser/call_families.h"

// Macro functions are not expanded inside statements yet: no macro expands
// the call.
void CompileMacroCall(const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&, std::string&) {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Funktion unbekannt"), 6);
}
