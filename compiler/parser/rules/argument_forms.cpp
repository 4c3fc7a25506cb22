/*
 * Looks up the allowed written forms for one argument of a built-in call and throws when the
 * argument's operand rule is not among them.
 */
#include "parser/rules/argument_forms.h"

#include <algorithm>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "language/language_tables.h"

void ParseDeclaredDataType(int kind, const ParseTreeNode& argument, int index) {
  const auto rules = gArgumentTypeRules.find(kind);
  if (rules == gArgumentTypeRules.end()) return;
  auto list = rules->second.find(index);
  if (list == rules->second.end()) list = rules->second.find(-1);
  if (list == rules->second.end()) InternalError(124);
  const std::vector<int32_t>& allowed = list->second;
  if (std::count(allowed.begin(), allowed.end(), 0) != 0) return;
  // The rule id matched is that of the argument's operand node, not of the argument node itself.
  if (std::count(allowed.begin(), allowed.end(), NodeRule(OperandOf(argument))) != 0) return;
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Ung\xFCltiger Datentyp"), 18);
}
