/*
 * Cuts a macro call text into its name and arguments and expands it against one macro definition.
 * CutMacroCall runs once per call text, FindCalledMacro picks the macro from the table, and
 * ExpandCalledMacro puts the arguments into each body line, renames the locals through
 * RenameMacroLocals and charges the result to gExpandedText. ExpandMacroCall and SplitMacroCall
 * are the one-macro forms of the same cut. The errors thrown here all come before
 * gMacroExpansionCounter or gExpandedText change.
 */
#include "preproc/macro_expansion.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "preproc/expansion_budget.h"
#include "preproc/line_utilities.h"
#include "preproc/local_renaming.h"

int64_t gMacroExpansionCounter = 0;

namespace {

// True for an empty piece as well; CutMacroCall skips such pieces except inside a $...$ span.
bool IsBlankOnly(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// Cuts `text` at each character of `delimiters` (each one a piece of its
// own); characters of `dropped` separate pieces and vanish. Empty pieces are
// left out.
std::vector<std::string> CutPieces(const std::string& text, const char* delimiters, const char* dropped) {
  std::vector<std::string> pieces;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) pieces.push_back(current);
    current.clear();
  };
  for (char c : text) {
    // The c != '\0' tests keep NUL bytes as ordinary characters, since strchr would find the
    // terminating NUL of either set. Example: "m(a, b)" with delimiters "()\",$" gives "m", "(",
    // "a", ",", " b", ")".
    if (c != '\0' && std::strchr(dropped, c) != nullptr) {
      flush();
    } else if (c != '\0' && std::strchr(delimiters, c) != nullptr) {
      flush();
      pieces.emplace_back(1, c);
    } else {
      current += c;
    }
  }
  flush();
  return pieces;
}

[[noreturn]] void ThrowOpenMissing(const std::string& name, const std::string& text) {
  throw NMeldungen::CMakroError(gCatalog.TranslateMacro("Makroname oder \"(\" fehlt.") + " Makro: \"" + name +
                                    "\" ==> " + text,
                                kExitMacroNameMissing, 0);
}

[[noreturn]] void ThrowTooLarge(const SMacroDefinition& macro, const std::string& text) {
  throw NMeldungen::CMakroError(ExpandedTextTooLargeMessage() + gCatalog.TranslateMacro(" Makro:") + " \"" + macro.name +
                                    "\" ==> " + text,
                                kExitTooManyObjects, 0);
}

// Where each piece of a body line that names a parameter takes its argument
// from: the last parameter of that name. A short list is searched as it is.
class CParameterLookup {
 public:
  // A longer list is indexed once here. Later assignments overwrite a repeated name, so the map
  // keeps its last index, as the search does. Only a reference to the list is held, so the list
  // must outlive the lookup.
  explicit CParameterLookup(const std::vector<std::string>& parameters) : parameters_(parameters) {
    if (parameters.size() <= kSearched) return;
    for (size_t p = 0; p < parameters.size(); ++p) index_[parameters[p]] = p;
  }
  // The index of the parameter named `piece`, or -1.
  std::ptrdiff_t Find(const std::string& piece) const {
    if (parameters_.size() <= kSearched) {
      std::ptrdiff_t found = -1;
      for (size_t p = 0; p < parameters_.size(); ++p) {
        // No early exit: the last equal parameter wins, matching the map.
        if (piece == parameters_[p]) found = static_cast<std::ptrdiff_t>(p);
      }
      return found;
    }
    const auto found = index_.find(piece);
    return found == index_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
  }

 private:
  static constexpr size_t kSearched = 8;
  const std::vector<std::string>& parameters_;
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace

SMacroCallText CutMacroCall(const std::string& text) {
  SMacroCallText call;
  // Only parentheses, quotes, commas and "$" cut; blanks stay inside pieces and are trimmed per
  // argument. Example: "m(a, (b,c))" gives name "m" and arguments "a" and "(b,c)": the comma and
  // ")" at depth 1 are appended, and the final ")" at depth 0 closes.
  const std::vector<std::string> pieces = CutPieces(text, "()\",$", "");
  if (pieces.empty()) return call;
  const size_t firstKept = pieces[0].find_first_not_of(" \t");
  call.name = firstKept == std::string::npos ? std::string() : pieces[0].substr(firstKept);
  // A bare name with no second piece is a call without arguments.
  if (pieces.size() < 2) return call;
  if (pieces[1] != "(") {
    call.openMissing = true;
    return call;
  }
  std::vector<std::string>& arguments = call.arguments;
  int depth = 0;
  bool quoted = false;
  bool dollar = false;
  int taken = 0;
  for (size_t i = 2; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    // Inside a $...$ span every piece, blanks included, is kept as it is.
    if (!dollar && IsBlankOnly(piece)) continue;
    // `taken` counts the pieces of the current argument. A separator at depth 0, outside quotes
    // and outside a $ span, resets it, so the next piece starts a new argument.
    if ((piece == "," || piece == ")") && depth == 0 && !quoted && !dollar) {
      taken = 0;
      continue;
    }
    // While `dollar` is set, `taken` stays put and every piece is appended to the current
    // argument.
    if (piece == "$") {
      if (!dollar && taken == 0) arguments.emplace_back();
      dollar = !dollar;
    }
    if (!dollar && taken == 0) {
      if (piece == "$") {
        arguments.back() += piece;  // the "$" above started this argument
      } else {
        std::string trimmed = piece;
        TrimWhitespace(trimmed);
        if (!trimmed.empty()) arguments.push_back(trimmed);
      }
    } else {
      // A piece trimmed away as the first of an argument (such as a lone
      // carriage return) started none: this piece starts it.
      if (arguments.empty()) arguments.emplace_back();
      arguments.back() += piece;
    }
    if (!dollar) ++taken;
    // Depth and quoting change only after the piece is stored, so the "(" or quote that opens a
    // nesting belongs to the argument it opens.
    if (piece == "(") ++depth;
    if (piece == ")") --depth;
    if (piece == "\"") quoted = !quoted;
  }
  return call;
}

std::vector<std::string> SplitMacroCall(const std::string& name, const std::string& text, bool& called) {
  SMacroCallText call = CutMacroCall(text);
  // Set before the throw, so a caller that catches the error still sees whether the name matched.
  called = call.name == name;
  if (call.openMissing) {
    throw NMeldungen::CMakroError(gCatalog.TranslateMacro("Makroname oder \"(\" fehlt."), kExitMacroNameMissing, 0);
  }
  return std::move(call.arguments);
}

const SMacroDefinition* FindCalledMacro(const MacroTable& table, const SMacroCallText& call,
                                        const std::string& text) {
  if (table.empty()) return nullptr;
  if (call.openMissing) ThrowOpenMissing(table.begin()->second.name, text);
  const auto found = table.find(call.name);
  return found == table.end() ? nullptr : &found->second;
}

std::vector<std::string> ExpandMacroCall(const SMacroDefinition& macro, const std::string& text) {
  const SMacroCallText call = CutMacroCall(text);
  // Raised before the name test, so this happens even when the text names another macro.
  if (call.openMissing) ThrowOpenMissing(macro.name, text);
  if (call.name != macro.name) return {};
  return ExpandCalledMacro(macro, call, text);
}

std::vector<std::string> ExpandCalledMacro(const SMacroDefinition& macro, const SMacroCallText& call,
                                           const std::string& text) {
  const std::vector<std::string>& arguments = call.arguments;
  // A macro without parameters takes "name()" or a bare "name", both of which give no arguments.
  if (arguments.size() != macro.parameters.size()) {
    throw NMeldungen::CMakroError(gCatalog.TranslateMacro("Falsche Anzahl von Makroargumenten bei der Expansion") +
                                      gCatalog.TranslateMacro(" Makro:") + " \"" + macro.name + "\" ==> " + text,
                                  kExitMacroArgumentCount, 0);
  }
  // The lines count towards the bound as they are made.
  const uint64_t room = ExpandedTextRoom();
  // The charge of this expansion: ExpandedLineCount(0) per line plus each piece written. It is
  // tested after every piece, so an oversized argument stops the expansion early.
  uint64_t counted = 0;
  const CParameterLookup lookup(macro.parameters);
  std::vector<std::string> result;
  result.reserve(macro.body.size());
  for (const std::string& line : macro.body) {
    counted += ExpandedLineCount(0);
    std::string out;
    // The cuts make a parameter match only as a whole piece, and they are written back; "^" is
    // dropped, joining a parameter to its neighbour. Example: with parameter x and argument 5,
    // "x^1+x" gives "51+5".
    for (const std::string& piece : CutPieces(line, " +-*/(){}!<>=_,;\t\r", "^")) {
      const std::ptrdiff_t p = lookup.Find(piece);
      const std::string& replacement = p < 0 ? piece : arguments[static_cast<size_t>(p)];
      counted += replacement.size();
      if (counted > room) ThrowTooLarge(macro, text);
      out += replacement;
    }
    // Covers a body line with no pieces, which adds only its line charge.
    if (counted > room) ThrowTooLarge(macro, text);
    result.push_back(std::move(out));
  }
  // The renamed locals make the lines longer by what is left of the room.
  uint64_t lengthBefore = 0;
  for (const std::string& line : result) lengthBefore += line.size();
  // The checks above keep counted ≤ room, so room - counted cannot wrap. The growth from renaming
  // is added to counted afterwards.
  if (!RenameMacroLocals(macro, gMacroExpansionCounter, result, room - counted)) ThrowTooLarge(macro, text);
  uint64_t lengthAfter = 0;
  for (const std::string& line : result) lengthAfter += line.size();
  counted += lengthAfter - lengthBefore;
  // Advanced only once the expansion has succeeded, by one per local of the macro.
  gMacroExpansionCounter += static_cast<int64_t>(macro.locals.size());
  // The whole expansion is charged at once.
  gExpandedText += counted;
  return result;
}
