/*
 * Turns macro call text into the lines of the called macro, either for a list of call lines or for
 * a single call inside a statement. Each call is cut once, its macro is looked up by name in the
 * global table and expanded, and any macro error on the way is printed with the call's line and
 * file and ends the run. The expanded lines are appended to the caller's vector and entered in the
 * global expansion log. Only the single-call driver reads the count of open expansions below, and
 * nothing here changes it.
 */
#include "preproc/macro_call_lines.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "preproc/macro_definitions.h"
#include "preproc/macro_expansion.h"
#include "preproc/macro_expansion_log.h"
#include "preproc/macro_log_files.h"

// Compared with the nesting limit in ExpandMacrosInLine.
int gMacroFunctionExpansions = 0;

namespace {

// Only ASCII letters and digits count, so a call line of blanks or punctuation alone is skipped
// quietly rather than reported.
bool HoldsLetterOrDigit(const std::string& line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  });
}

std::string InTheFile(const std::string& file) { return gCatalog.TranslateSyntax(" in der Datei \"") + file + "\""; }

// Prints the message and exits with the error's own code, so a caught macro error never returns to
// the loop.
[[noreturn]] void ReportMacroError(const NMeldungen::CMakroError& e, int64_t reportedLine, const std::string& file) {
  std::cout << "\n " << gCatalog.TranslateMacro("Makrofehler in Zeile: ") << "[" << reportedLine << "]"
            << InTheFile(file) << "\n  " << e.text << "\n ID:" << e.code;
  ExitWithError(e.code);
}

}  // namespace

int ExpandMacroCallLines(const std::vector<std::string>& calls, std::vector<std::string>& expanded,
                         SLineOrigin origin) {
  std::vector<SLineOrigin> callOrigins(calls.size(), origin);
  for (size_t i = 0; i < callOrigins.size(); ++i) {
    callOrigins[i].line = static_cast<int32_t>(static_cast<int64_t>(origin.line) + static_cast<int64_t>(i));
  }
  return ExpandMacroCallLines(calls, expanded, callOrigins);
}

int ExpandMacroCallLines(const std::vector<std::string>& calls, std::vector<std::string>& expanded,
                         const std::vector<SLineOrigin>& callOrigins) {
  const SLineOrigin unknownOrigin;
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string& call = calls[i];
    // Calls beyond the given origins are reported with a default-constructed origin.
    const SLineOrigin& origin = i < callOrigins.size() ? callOrigins[i] : unknownOrigin;
    bool matched = false;
    const SMacroDefinition* macro = nullptr;
    std::vector<std::string> result;
    try {
      // The call is cut once and its macro found by name.
      const SMacroCallText cut = CutMacroCall(call);
      macro = FindCalledMacro(gMacroTable, cut, call);
      if (macro != nullptr) result = ExpandCalledMacro(*macro, cut, call);
    } catch (const NMeldungen::CMakroError& e) {
      // Every error of a call names the call's own line.
      ReportMacroError(e, static_cast<int64_t>(origin.line) + 1, origin.file);
    }
    if (!result.empty()) {
      // Each line of the call has the call's origin beside it; their log
      // entries name it through the first.
      const int64_t callOrigin = static_cast<int64_t>(gMacroExpansionCallOrigins.size());
      for (size_t k = 0; k < result.size(); ++k) {
        gMacroExpansionLog.AddExpansion(*macro, k, result[k], callOrigin);
        gMacroExpansionCallOrigins.push_back(origin);
      }
      expanded.insert(expanded.end(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
      matched = true;
    }
    if (!matched && HoldsLetterOrDigit(call)) {
      ApplicationError(kExitMacroNotDefined, gCatalog.TranslateMacro("Makro nicht definiert") + ": \"" + call + "\"");
    }
  }
  // Written once after every call, whether or not anything was expanded.
  WriteMacroOutFile(expanded);
  return 1;
}

bool ExpandMacrosInLine(const std::string& text, std::vector<std::string>& expanded, const SLineOrigin& origin,
                        int& valueIndex) {
  // Lines in origins count from 0; messages show them counted from 1.
  const int64_t reportedLine = static_cast<int64_t>(origin.line) + 1;
  const SMacroDefinition* macro = nullptr;
  std::vector<std::string> result;
  try {
    const SMacroCallText cut = CutMacroCall(text);
    macro = FindCalledMacro(gMacroTable, cut, text);
    if (macro != nullptr) result = ExpandCalledMacro(*macro, cut, text);
    // A macro whose lines call it again, directly or through others,
    // would nest without end: with the limit's expansions open, one more
    // is refused. A chain of more than 32 different macros meets the same
    // limit, so the message names both.
    static_assert(kMaxMacroFunctionNesting == 32, "the message names the limit");
    // The limit is checked only once a macro has matched, so text that matches no macro is never
    // refused here.
    if (!result.empty() && gMacroFunctionExpansions >= kMaxMacroFunctionNesting) {
      throw NMeldungen::CMakroError(
          gCatalog.TranslateMacro("Makrofunktionen mehr als 32 Ebenen tief verschachtelt (oder rekursiv aufgerufen)") +
              gCatalog.TranslateMacro(" Makro:") + " \"" + macro->name + "\" ==> " + text,
          kExitMacroRecursion, 0);
    }
  } catch (const NMeldungen::CMakroError& e) {
    ReportMacroError(e, reportedLine, origin.file);
  }
  if (result.empty()) return false;
  // A matched macro without a value line cannot give `valueIndex` a value, so it ends the run as
  // an internal error.
  if (macro->returnIndex < 0) InternalError(kExitInternalMacroExpansion);
  // Lines expanded inside a statement have no entry among the call origins; -1 marks that.
  for (size_t k = 0; k < result.size(); ++k) gMacroExpansionLog.AddExpansion(*macro, k, result[k], -1);
  expanded.insert(expanded.end(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
  valueIndex = macro->returnIndex;
  return true;
}
