/*
 * Each table is a function-local static, built on its first call and shared by every caller
 * afterwards.
 */
#include "parser/objects/imported_addresses.h"

namespace symbol_table_detail {

SymbolTable& ImportedAddresses() {
  static SymbolTable table;
  return table;
}

SymbolTable& VariableTable() {
  static SymbolTable table;
  return table;
}

}  // namespace symbol_table_detail
