// The symbol table of named objects (imported group addresses under their
// quoted names, and every symbol the statement compiler defines) and the
// table of the input() objects by their text.
#pragma once

#include <string>

#include "language/static_table.h"
#include "parser/objects/program_object.h"
#include "parser/objects/symbol_table.h"

// Name -> the object it stands for (nothing walks it in order). Entries are
// never removed; the table does not own the objects.
using SymbolTable = CSymbolTable;

namespace symbol_table_detail {
SymbolTable& ImportedAddresses();
SymbolTable& VariableTable();
}  // namespace symbol_table_detail

inline constexpr CStaticTable<SymbolTable, &symbol_table_detail::ImportedAddresses> gImportedAddresses{};
// "input(" address ")" -> the input() object that reads the address as a
// value (RegisterObjectText).
inline constexpr CStaticTable<SymbolTable, &symbol_table_detail::VariableTable> gVariableTable{};
