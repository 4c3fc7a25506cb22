// The symbol tables of the statement compiler and the lookups on them.
// gImportedAddresses (parser/objects/imported_addresses.h) holds every named object:
// imported group addresses, typed group-address literals, constants under
// their literal text and variables; gVariableTable (same header) the input()
// objects of the addresses read as values, under their text.
#pragma once

#include <map>
#include <string>

#include "language/static_table.h"
#include "parser/grammar/grammar.h"
#include "parser/objects/imported_addresses.h"
#include "parser/objects/program_object.h"

using TextMap = std::map<std::string, std::string>;

namespace symbol_table_detail {
TextMap& ByteConstantTexts();
TextMap& FloatConstantTexts();
SymbolTable& ConstantObjectsByName();
}  // namespace symbol_table_detail

// Name of a variable assigned a u08 constant -> the constant's value text
// without its type suffix.
inline constexpr CStaticTable<TextMap, &symbol_table_detail::ByteConstantTexts> gByteConstantTexts{};
// The same for variables assigned an f16 or f32 constant.
inline constexpr CStaticTable<TextMap, &symbol_table_detail::FloatConstantTexts> gFloatConstantTexts{};
// Name of a variable assigned a u08, f16 or f32 constant -> that constant.
inline constexpr CStaticTable<SymbolTable, &symbol_table_detail::ConstantObjectsByName> gConstantObjectsByName{};

// Creates the object named `name` at the end of `objects` unless the name is
// in gImportedAddresses already (then nothing happens, whatever the kind and
// type). A missing name with mayCreate false is NMeldungen::CSyntaxError 15.
// `position` must be -1 (append).
void DefineSymbolObject(const std::string& name, ProgramObjectVector& objects, int kind, int dataType,
                        int bitLength, bool mayCreate, int position = -1);

// Position in `objects` of the object gImportedAddresses holds under `name`
// (objects.size() when the object is no longer listed). A name not in the
// table ends the run with application error 9.
int FindImportedAddressObject(const std::string& name, ProgramObjectVector& objects);

// Registers `text` as an expression text of `object` (see the .cpp for the
// rules); an input() object is entered in gVariableTable under it. A second text on a predefined object is NMeldungen::CSyntaxError
// 24 (internal error 121 while the predefined constants compile); a second
// text on a variable in phase 1 or 2 is NMeldungen::CSyntaxError 35.
void RegisterObjectText(SProgramObject* object, const CJoinedText& text);

// Position of the object registered under `text`; when there is none, a new
// empty object is appended and its position returned.
int LookupDefinedObject(const std::string& text, ProgramObjectVector& objects);

// The value text recorded for a variable named `name` that was assigned a
// u08 (dataType 2, bitLength 4) or float (dataType 4) constant. False, and
// `value` unchanged, for other types and unknown names.
bool LookupSystemName(const std::string& name, std::string& value, int dataType, int bitLength);

// Ends the statement that assigns a predefined constant: code 24.
[[noreturn]] void RefusePredefinedRedefinition();
// The same inside an if branch, for the assignment whose text is
// `assignment`: the message reads as that of the assignment at top level
// (CBranchStatementError).
[[noreturn]] void RefusePredefinedRedefinitionInBranch(const CJoinedText& assignment);

// Scans the children of `node` from `index` for a child whose text is
// `token` (comments skipped). True only when it is found past the first
// child looked at: then `index`, `text` and `rule` describe the child just
// before it. See the .cpp for what the arguments hold otherwise.
bool FindChildToken(const ParseTreeNode& node, const std::string& token, int& index, std::string& text, int& rule);

// FindChildToken for a keyword of the if statement ("then", "else",
// "endif"): a keyword token matches whatever the letter case of its text; a
// name that spells the keyword (an identifier such as "Endif") never does.
bool FindChildKeyword(const ParseTreeNode& node, const std::string& keyword, int& index, std::string& text,
                      int& rule);

// Empties every symbol table and the scene tables; for tests that need a
// fresh compile.
void ClearSymbolTables();
