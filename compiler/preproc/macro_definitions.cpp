#include "preproc/macro_definitions.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "preproc/preprocessor.h"

MacroTable gMacroTable;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(const std::string& text, size_t at, const char* prefix) {
  return text.compare(at, std::string::traits_type::length(prefix), prefix) == 0;
}

size_t SkipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

NMeldungen::CMakroError MacroError(const char* text, int code, int line = 0) {
  return NMeldungen::CMakroError(gCatalog.TranslateMacro(text), code, line);
}

// Head tokens: a blank separates and is dropped; "(", ")" and "," stand
// alone; empty tokens are left out.
std::vector<std::string> HeadTokens(const std::string& head) {
  std::vector<std::string> tokens;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) tokens.push_back(current);
    current.clear();
  };
  for (char c : head) {
    if (c == ' ') {
      flush();
    } else if (c == '(' || c == ')' || c == ',') {
      flush();
      tokens.emplace_back(1, c);
    } else {
      current += c;
    }
  }
  flush();
  return tokens;
}

// A local: ASCII letters, then letters, digits or "_", then "@", then blanks.
bool ParseLocal(const std::string& text, std::string& local) {
  size_t i = 0;
  if (i >= text.size() || !IsAsciiLetter(text[i])) return false;
  while (i < text.size() && (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '_')) ++i;
  if (i >= text.size() || text[i] != '@') return false;
  local = text.substr(0, i + 1);
  return SkipBlanks(text, i + 1) == text.size();
}

// Whether `inner` stands at the end of `outer` (each local ends in its only
// "@", so that is the only place where one local can stand in another).
bool EndsWith(const std::string& outer, const std::string& inner) {
  return outer.size() >= inner.size() && outer.compare(outer.size() - inner.size(), inner.size(), inner) == 0;
}

// No local may stand in another: the first pair in the order of the ":var"
// lines (the earlier local, then the first later one) is error 82. The
// locals that stand in or hold another are found in the order of their
// reversed texts, where a local lies between those that it ends and those
// that end it.
void CheckLocalsApart(const std::vector<std::string>& locals) {
  const size_t count = locals.size();
  std::vector<std::string> reversed(count);
  for (size_t i = 0; i < count; ++i) reversed[i].assign(locals[i].rbegin(), locals[i].rend());
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return reversed[a] != reversed[b] ? reversed[a] < reversed[b] : a < b;
  });
  std::vector<bool> involved(count, false);
  std::vector<size_t> open;  // each one ends the next
  for (size_t index : order) {
    while (!open.empty() && reversed[index].compare(0, reversed[open.back()].size(), reversed[open.back()]) != 0) {
      open.pop_back();
    }
    if (!open.empty()) involved[index] = involved[open.back()] = true;
    open.push_back(index);
  }
  size_t a = 0;
  while (a < count && !involved[a]) ++a;
  if (a == count) return;
  // Its first partner comes after it: every partner is involved too.
  size_t b = a + 1;
  while (!EndsWith(locals[a], locals[b]) && !EndsWith(locals[b], locals[a])) ++b;
  const char* overlap = "Fehler: Zwei lokale Makrovariablen haben Teile des Namens gleich.";
  const bool aLonger = locals[a].size() > locals[b].size();
  throw NMeldungen::CMakroError("\"" + locals[a] + "\" <==> \"" + locals[b] + (aLonger ? "\" => " : "\"  => ") +
                                    gCatalog.TranslateMacro(overlap),
                                kExitMacroLocalVariableOverlap, 0);
}

// The kinds of library line; a keyword also matches the start of a longer word.
enum class ELineKind { kInfo, kEnd, kBegin, kReturn, kVar, kOther };

ELineKind ClassifyLine(const std::string& line, std::string& rest) {
  const size_t at = SkipBlanks(line, 0);
  if (StartsWith(line, at, ":info") || StartsWith(line, 0, ":shortinfo")) return ELineKind::kInfo;
  if (StartsWith(line, at, ":end")) return ELineKind::kEnd;
  if (StartsWith(line, at, ":begin")) {
    rest = line.substr(at + 6);
    return ELineKind::kBegin;
  }
  if (StartsWith(line, at, ":return")) {
    rest = line.substr(at + 7);
    return ELineKind::kReturn;
  }
  if (StartsWith(line, at, ":var")) {
    rest = line.substr(SkipBlanks(line, at + 4));
    return ELineKind::kVar;
  }
  return ELineKind::kOther;
}

// The state of one library while it is read.
struct SPendingDefinition {
  bool open = false;
  std::string head;
  size_t headLine = 0;  // index of the begin line that gave the head
  std::vector<std::string> body;
  std::vector<SLineOrigin> bodyOrigins;  // where each body line stands
  std::vector<std::string> vars;
  int returnIndex = -1;

  // A head error names the head's own line.
  std::string Name() const {
    SMacroDefinition scratch;
    try {
      return ParseMacroHead(scratch, body, head, vars, returnIndex);
    } catch (const NMeldungen::CMakroError& e) {
      throw NMeldungen::CMakroError(e.text, e.code, static_cast<int32_t>(headLine));
    }
  }
  [[noreturn]] void ThrowEndMissing(int line) const {
    const std::string name = Name();
    throw NMeldungen::CMakroError(
        gCatalog.TranslateMacro("\":end\" am Ende der Makrodefinition fehlt.") + " Makro: \"" + name + "\".",
        kExitMacroNameMissing, line);
  }
};

void CloseDefinition(SPendingDefinition& pending, size_t endLine, MacroTable& table, const CFileName& file,
                     const std::vector<SLineOrigin>& origins) {
  if (pending.returnIndex < 0) pending.returnIndex = static_cast<int>(pending.body.size()) - 1;
  const size_t bodySize = pending.body.size();
  SMacroDefinition definition;
  std::string name;
  try {
    name = ParseMacroHead(definition, pending.body, pending.head, pending.vars, pending.returnIndex);
  } catch (const NMeldungen::CMakroError& e) {
    const bool headError = e.code == kExitMacroNameMissing || e.code == kExitMacroArgumentSeparator;
    const size_t line = headError ? endLine - bodySize : endLine;
    throw NMeldungen::CMakroError(e.text, e.code, static_cast<int32_t>(line));
  }
  // Each body line keeps its own position, the end line's comes last.
  definition.origins = pending.bodyOrigins;
  if (endLine < origins.size()) definition.origins.push_back(origins[endLine]);
  definition.file = file;
  if (table.count(name) != 0) {
    ApplicationError(kExitMacroDefinedTwice,
                     gCatalog.TranslateMacro("Makrodefinition doppelt vorhanden.") + " Makro: \"" + name + "\".");
  }
  table.emplace(name, std::move(definition));
  pending.body.clear();
  pending.bodyOrigins.clear();
  pending.vars.clear();
  pending.open = false;
}

// Where library line `index` stands: its physical line, counted from 1, and
// the file that holds it (an included file names itself). The index just
// past the last line names the line after the library's last one.
std::pair<int64_t, std::string> LibraryPosition(size_t index, const std::vector<SLineOrigin>& origins,
                                                const std::string& library) {
  if (index < origins.size()) return {static_cast<int64_t>(origins[index].line) + 1, origins[index].file};
  if (origins.empty()) return {static_cast<int64_t>(index) + 1, library};
  const SLineOrigin& last = origins.back();
  return {static_cast<int64_t>(last.line) + std::max<int32_t>(last.lengthCount, 1) + 1, last.file};
}

}  // namespace

std::string ParseMacroHead(SMacroDefinition& definition, const std::vector<std::string>& body,
                           const std::string& head, const std::vector<std::string>& varTexts, int returnIndex) {
  definition.body = body;
  definition.returnIndex = returnIndex;
  if (head.empty()) throw MacroError("Makroname fehlt.", kExitMacroNameMissing);
  const std::vector<std::string> tokens = HeadTokens(head);
  const std::string name = tokens.empty() ? std::string() : tokens[0];
  if (name.empty() || tokens.size() < 2 || tokens[1] != "(") {
    throw MacroError("Makroname oder \"(\" fehlt.", kExitMacroNameMissing);
  }
  std::vector<std::string> parameters;
  bool nameExpected = true;
  for (size_t i = 2; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token == "(") throw MacroError("Makroargumente werden mit \",\" getrennt.", kExitMacroArgumentSeparator);
    if (token == "," || token == ")") {
      nameExpected = true;
    } else if (nameExpected) {
      parameters.push_back(token);
      nameExpected = false;
    } else {
      throw MacroError("Makroargumente werden mit \",\" getrennt.", kExitMacroArgumentSeparator);
    }
  }
  std::vector<std::string> locals;
  for (const std::string& text : varTexts) {
    std::string local;
    if (!ParseLocal(text, local)) {
      throw MacroError("Lokale Makrovariablen haben am Ende ein \"@\" Zeichen und werden zeilenweise getrennt "
                       "definiert.",
                       kExitMacroLocalVariableSyntax);
    }
    locals.push_back(local);
  }
  CheckLocalsApart(locals);
  definition.name = name;
  definition.parameters = parameters;
  definition.locals = locals;
  return name;
}

int ReadMacroDefinitions(const std::vector<std::string>& lines, MacroTable& table, const std::string& file,
                         const std::vector<SLineOrigin>& origins) {
  SPendingDefinition pending;
  // Every macro of the library, and each body line beyond the origins,
  // shares one copy of its name.
  const CFileName sharedFile(file);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string rest;
    const ELineKind kind = ClassifyLine(line, rest);
    if (kind == ELineKind::kInfo) continue;
    if (kind == ELineKind::kEnd) {
      CloseDefinition(pending, i, table, sharedFile, origins);
      continue;
    }
    if (kind == ELineKind::kBegin) {
      if (pending.open) pending.ThrowEndMissing(static_cast<int>(i));
      pending.head = rest;
      pending.headLine = i;
      pending.open = true;
      pending.returnIndex = -1;
      continue;
    }
    if (!pending.open) continue;
    if (kind == ELineKind::kVar) {
      pending.vars.push_back(rest);
      continue;
    }
    pending.body.push_back(kind == ELineKind::kReturn ? rest : line);
    if (kind == ELineKind::kReturn) pending.returnIndex = static_cast<int>(pending.body.size()) - 1;
    pending.bodyOrigins.push_back(i < origins.size() ? origins[i] : SLineOrigin{0, sharedFile});
  }
  if (!pending.body.empty()) pending.ThrowEndMissing(static_cast<int>(lines.size()));
  return 1;
}

int LoadMacroLibraries(const std::vector<std::string>& libraries) {
  if (libraries.empty()) return 0;
  for (const std::string& library : libraries) {
    if (library.empty()) continue;
    std::vector<std::string> lines;
    std::vector<SLineOrigin> origins;
    PhysicalLineLengths lengths;
    PreprocessFile(lines, library, origins, lengths, kPreprocessMacroLibrary);
    try {
      ReadMacroDefinitions(lines, gMacroTable, library, origins);
    } catch (const NMeldungen::CMakroError& e) {
      const auto [line, file] = LibraryPosition(e.line < 0 ? 0 : static_cast<size_t>(e.line), origins, library);
      std::cout << "\n " << gCatalog.TranslateMacro("Makrofehler in Zeile: ") << "[" << line << "]"
                << " in \"" << file << "\""
                << "\n  " << e.text << "\n ID:" << e.code;
      ExitWithError(e.code);
    }
  }
  return 1;
}
