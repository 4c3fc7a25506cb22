// Arguments of the web functions that must be known when compiling: a text
// without letters, or the name of a variable assigned a u08 or float
// constant, which then stands in the variable's place.
#include <string>

#include "core/catalog.h"
#include "core/messages.h"
#include "parser/rules/call_families.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kConstantExpectedCode = 76;

bool HasLetter(const std::string& text) {
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

}  // namespace

void CheckConstantArgument(SProgramObject* call, const ParseTreeNode& argument) {
  const std::string text = NodeText(OperandOf(argument));
  if (!HasLetter(text)) return;
  if (gByteConstantTexts.count(text) == 0 && gFloatConstantTexts.count(text) == 0) {
    throw NMeldungen::CRuntimeError(gCatalog.TranslateTypes("Konstantes Argument erwartet:") + " >" + text + "<",
                                    kConstantExpectedCode);
  }
  const auto constant = gConstantObjectsByName.find(text);
  if (constant != gConstantObjectsByName.end() && !call->inputs.empty()) call->inputs.back() = constant->second;
}
