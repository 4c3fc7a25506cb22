#include "preproc/macro_expansion.h"

#include <cstring>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "preproc/line_utilities.h"

int gMacroExpansionCounter = 0;

namespace {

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

// Replaces every occurrence of `local` in `line` by `renamed`. After each
// replacement the search starts again at the beginning of the line, unless
// the new name holds the local's text: then it goes on after the new name,
// so that the renaming ends.
void RenameLocal(std::string& line, const std::string& local, const std::string& renamed) {
  const bool resumeAfter = renamed.find(local) != std::string::npos;
  size_t from = 0;
  for (;;) {
    const size_t at = line.find(local, from);
    if (at == std::string::npos) return;
    line.replace(at, local.size(), renamed);
    from = resumeAfter ? at + renamed.size() : 0;
  }
}

}  // namespace

std::vector<std::string> SplitMacroCall(const std::string& name, const std::string& text, bool& called) {
  called = false;
  std::vector<std::string> arguments;
  const std::vector<std::string> pieces = CutPieces(text, "()\",$", "");
  if (pieces.empty()) return arguments;
  std::string first = pieces[0];
  first.erase(0, first.find_first_not_of(" \t") == std::string::npos ? first.size()
                                                                       : first.find_first_not_of(" \t"));
  called = first == name;
  if (pieces.size() < 2) return arguments;
  if (pieces[1] != "(") {
    throw NMeldungen::CMakroError(gCatalog.TranslateMacro("Makroname oder \"(\" fehlt."), kExitMacroNameMissing, 0);
  }
  int depth = 0;
  bool quoted = false;
  bool dollar = false;
  int taken = 0;
  for (size_t i = 2; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    if (!dollar && IsBlankOnly(piece)) continue;
    if ((piece == "," || piece == ")") && depth == 0 && !quoted && !dollar) {
      taken = 0;
      continue;
    }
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
    if (piece == "(") ++depth;
    if (piece == ")") --depth;
    if (piece == "\"") quoted = !quoted;
  }
  return arguments;
}

std::vector<std::string> ExpandMacroCall(const SMacroDefinition& macro, const std::string& text) {
  bool called = false;
  std::vector<std::string> arguments;
  try {
    arguments = SplitMacroCall(macro.name, text, called);
  } catch (const NMeldungen::CMakroError& e) {
    throw NMeldungen::CMakroError(e.text + " Makro: \"" + macro.name + "\" ==> " + text, e.code, e.line);
  }
  std::vector<std::string> result;
  if (!called) return result;
  if (arguments.size() != macro.parameters.size()) {
    throw NMeldungen::CMakroError(gCatalog.TranslateMacro("Falsche Anzahl von Makroargumenten bei der Expansion") +
                                      gCatalog.TranslateMacro(" Makro:") + " \"" + macro.name + "\" ==> " + text,
                                  kExitMacroArgumentCount, 0);
  }
  for (const std::string& line : macro.body) {
    std::string out;
    for (const std::string& piece : CutPieces(line, " +-*/(){}!<>=_,;\t\r", "^")) {
      const std::string* replacement = &piece;
      for (size_t p = 0; p < macro.parameters.size(); ++p) {
        if (piece == macro.parameters[p]) replacement = &arguments[p];
      }
      out += *replacement;
    }
    result.push_back(out);
  }
  for (const std::string& local : macro.locals) {
    const std::string renamed = "__" + macro.name + "_" + std::to_string(gMacroExpansionCounter) + "__" +
                                local.substr(0, local.size() - 1);
    for (std::string& line : result) RenameLocal(line, local, renamed);
    ++gMacroExpansionCounter;
  }
  return result;
}
