#include "parser/symbol_tables.h"

#include <cctype>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "parser/compile_state.h"
#include "parser/objects/object_positions.h"
#include "parser/objects/scene_tables.h"
#include "parser/tree_walker.h"

namespace symbol_table_detail {

TextMap& ByteConstantTexts() {
  static TextMap table;
  return table;
}

TextMap& FloatConstantTexts() {
  static TextMap table;
  return table;
}

SymbolTable& ConstantObjectsByName() {
  static SymbolTable table;
  return table;
}

}  // namespace symbol_table_detail

namespace {

constexpr int kUnknownAddressCode = 15;
constexpr int kBadImportCode = 9;
constexpr int kPredefinedRedefinedCode = 24;
constexpr int kVariableRedefinedCode = 35;
const char* const kPredefinedRedefined = "Vordefinierte Variable kann nicht neu definiert werden";

}  // namespace

void RefusePredefinedRedefinition() {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax(kPredefinedRedefined), kPredefinedRedefinedCode);
}

void RefusePredefinedRedefinitionInBranch(const CJoinedText& assignment) {
  throw CBranchStatementError(gCatalog.TranslateSyntax(kPredefinedRedefined) + StatementContext(assignment),
                              kPredefinedRedefinedCode);
}

void DefineSymbolObject(const std::string& name, ProgramObjectVector& objects, int kind, int dataType,
                        int bitLength, bool mayCreate, int /*position: always append*/) {
  SymbolTable& table = gImportedAddresses;
  if (table.find(name) != table.end()) return;
  if (!mayCreate) {
    throw NMeldungen::CSyntaxError(
        gCatalog.TranslateSyntax("EIB-Adresse nicht bekannt. \xDC" "berpr\xFC" "fen Sie den ETS Export oder die "
                                 "Schreibweise."),
        kUnknownAddressCode);
  }
  SProgramObject* object = new SProgramObject;
  objects.push_back(object);
  table[name] = object;
  object->name = name;
  object->MergeDataType(bitLength, dataType);
  object->kind = kind;
}

int FindImportedAddressObject(const std::string& name, ProgramObjectVector& objects) {
  auto it = gImportedAddresses.find(name);
  if (it == gImportedAddresses.end()) {
    ApplicationError(kBadImportCode,
                     gCatalog.TranslateSyntax("EIB-Adresse fehlerhaft importiert oder falsche ETS3 Version") + ":>" +
                         name + "<");
  }
  return static_cast<int>(ObjectPosition(objects, it->second));
}

void RegisterObjectText(SProgramObject* object, const CJoinedText& text) {
  if (text.Equals(object->name.view().data(), object->name.size())) {
    // The object's own name: no table entry; an address keeps it as text.
    if (object->kind == kKindGroupAddress && object->text.empty()) object->text = text;
  } else if (object->text.empty()) {
    // The text is kept as joined, never copied.
    object->text = text;
    // An input() object stands under its text, "input(" and the address as
    // written and ")": the key that the lookups ask for. No other object
    // can be found under such a key (its name does not begin with "input(",
    // and its text repeats its name), so no other object is entered: the
    // table stays as small as the addresses read, and no expression's text
    // is ever spelt out for it.
    if (object->kind == kKindInput) gVariableTable[object->text.str()] = object;
  } else {
    if (object->predefined) {
      if (gCompilePhase == kPhasePredefined) InternalError(121);
      RefusePredefinedRedefinition();
    }
    object->text += "|";
    object->text += text;
    const bool userProgram = gCompilePhase == kPhaseUserProgram || gCompilePhase == kPhaseMacroFunction;
    if (userProgram && object->kind == kKindVariable) {
      throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Deklaration der Variable muss eindeutig sein"),
                                     kVariableRedefinedCode);
    }
  }
  // A constant's value text is its literal, type suffix included.
  if (object->kind == kKindConstant) object->value = object->name;
}

int LookupDefinedObject(const std::string& text, ProgramObjectVector& objects) {
  auto it = gVariableTable.find(text);
  if (it != gVariableTable.end()) return static_cast<int>(ObjectPosition(objects, it->second));
  objects.push_back(new SProgramObject);
  return static_cast<int>(objects.size() - 1);
}

bool LookupSystemName(const std::string& name, std::string& value, int dataType, int bitLength) {
  const TextMap* table = nullptr;
  if (dataType == 2 && bitLength == 4) {
    table = &gByteConstantTexts.get();
  } else if (dataType == 4) {
    table = &gFloatConstantTexts.get();
  } else {
    return false;
  }
  if (table->empty()) InternalError(136);
  auto it = table->find(name);
  if (it == table->end()) return false;
  value = it->second;
  return true;
}

namespace {

bool SameText(const ParseTreeNode& child, const std::string& token) { return NodeText(child) == token; }

// A keyword is a token node of its own (no rule claims it); a name that
// spells a keyword in another case is an identifier node and no keyword.
bool IsKeyword(const ParseTreeNode& child, const std::string& keyword) {
  if (NodeRule(child) != kRuleNone) return false;
  const std::string& a = NodeText(child);
  const std::string& b = keyword;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Not found, or found at the start index itself: false; the index is then
// the number of children, or stays at the start index. Found further on:
// true with the index, text and rule id of the child before the token.
bool FindChild(const ParseTreeNode& node, const std::string& token, int& index, std::string& text, int& rule,
               bool (*matches)(const ParseTreeNode&, const std::string&)) {
  const int start = index < 0 ? 0 : index;
  const int count = static_cast<int>(node.children.size());
  int i = start;
  for (; i < count; ++i) {
    const ParseTreeNode& child = node.children[static_cast<std::size_t>(i)];
    rule = NodeRule(child);
    if (rule == kRuleComment) continue;
    if (matches(child, token)) break;
  }
  if (i >= count) {
    index = count;
    return false;
  }
  if (i == start) {
    index = start;
    return false;
  }
  index = i - 1;
  const ParseTreeNode& before = node.children[static_cast<std::size_t>(index)];
  text = NodeText(before);
  rule = NodeRule(before);
  return true;
}

}  // namespace

bool FindChildToken(const ParseTreeNode& node, const std::string& token, int& index, std::string& text, int& rule) {
  return FindChild(node, token, index, text, rule, SameText);
}

bool FindChildKeyword(const ParseTreeNode& node, const std::string& keyword, int& index, std::string& text,
                      int& rule) {
  return FindChild(node, keyword, index, text, rule, IsKeyword);
}

void ClearSymbolTables() {
  gImportedAddresses->clear();
  gVariableTable->clear();
  gByteConstantTexts->clear();
  gFloatConstantTexts->clear();
  gConstantObjectsByName->clear();
  ClearSceneTables();
}
