// A call inside a statement whose name is no built-in function: the call of
// a macro function, expanded and compiled in place of the call.
#include "core/catalog.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/rules/call_families.h"
#include "parser/rules/macro_call_text.h"
#include "parser/tree_walker.h"
#include "preproc/macro_call_lines.h"
#include "preproc/macro_log_files.h"

namespace {

const char* const kNoValueInMacro =
    "Entweder fehlt \":return\" oder letzte Makro-Zeile enth\xE4lt keine Anweisung im Makro";
const char* const kEndOfExpansion = "\n// -------------- End of expansion ------------\n";

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The object that the call's value is to be built into (the reserved value
// object of write), while it is still empty; null otherwise.
SProgramObject* EmptyTarget(const ProgramObjectVector& objects, int targetIndex) {
  if (targetIndex < 0 || static_cast<std::size_t>(targetIndex) >= objects.size()) return nullptr;
  SProgramObject* target = objects[static_cast<std::size_t>(targetIndex)];
  return target != nullptr && IsUntouchedObject(*target) ? target : nullptr;
}

}  // namespace

void CompileMacroCall(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                      CJoinedText& text) {
  std::vector<std::string> lines;
  int valueIndex = -1;
  const SLineOrigin position{gCompileLine, gCompileFile};
  // A call spelt like the if keyword (If, IF) is no macro call either: a
  // macro of that name never expands. Then, Else and Endif may be macros.
  if (text == "if" || !ExpandMacrosInLine(MacroCallText(node), lines, position, valueIndex)) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Funktion unbekannt"), kExitUnknownFunction);
  }
  // `text` holds the call's name in lower case.
  text = "Mak:" + text + "==>";
  const size_t objectsBefore = objects.size();
  SProgramObject* const target = EmptyTarget(objects, context.targetIndex);
  ++gMacroFunctionExpansions;
  gCompilePhase = kPhaseMacroFunction;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The line's tree is walked below the levels of the calling statement.
    const ParseResult parsed = ParseStatementLine(line, TreeWalkDepth());
    AddExpandedFunction(line);
    if (!parsed.full) {
      throw NMeldungen::CSyntaxError(
          gCatalog.TranslateSyntax("Makro genieriert ung\xFCltigen Code") + " >" + line + "<", kExitUnknownFunction);
    }
    if (parsed.trees.empty()) continue;
    const CCompiledStatementScope statement(line.c_str(), &parsed.trees.front());
    if (static_cast<int>(i) != valueIndex) {
      // A line of its own: a statement at top level inside the call's branch.
      SWalkContext own;
      own.gateIndex = context.gateIndex;
      CompileTreeNode(parsed.trees.front(), objects, own);
      continue;
    }
    if (IsBlankLine(line) && context.parentKind != kKindUnassigned) {
      throw NMeldungen::CRuntimeError(gCatalog.TranslateTypes(kNoValueInMacro), kExitUnknownFunction);
    }
    // The value line takes the call's place under its parent.
    text += CompileTreeNode(parsed.trees.front(), objects, context);
  }
  // A value built into the call's target is an object of the expansion as
  // much as one appended: write(g, dbl(a)) compiles as r = dbl(a) does.
  const bool targetFilled = target != nullptr && !IsUntouchedObject(*target);
  if (objects.size() <= objectsBefore && !targetFilled) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax(kNoValueInMacro), kExitUnknownFunction);
  }
  if (--gMacroFunctionExpansions == 0) gCompilePhase = kPhaseUserProgram;
  AddExpandedFunction(kEndOfExpansion);
}
