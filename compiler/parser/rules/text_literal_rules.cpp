// Texts between dollar signs: "$...$c14" (rule 25) and "$...$" or
// "$...$c1400" (rule 26). The node text runs from the first dollar sign to
// the second; the suffix is not part of it.
#include <string>

#include "language/type_class_checks.h"
#include "parser/rules/literal_constant.h"
#include "parser/rules/rule_handlers.h"

namespace {

std::string BetweenDollars(const std::string& text) {
  if (text.size() < 2) return std::string();
  return text.substr(1, text.size() - 2);
}

void CompileText(const std::string& suffix, const std::string& name, const std::string& text,
                 ProgramObjectVector& objects, const SWalkContext& context) {
  const std::string characters = BetweenDollars(text);
  SLiteralConstant literal{suffix, name, characters};
  CheckStringLength(characters, LiteralSuffixLimits(suffix));
  PlaceLiteralConstant(literal, objects, context);
}

}  // namespace

void CompileShortTextLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                             CJoinedText& written) {
  const std::string result = written.str();
  // "$On$c14" and "$On$" are two constants of two types.
  CompileText("c14", result + "c14", result, objects, context);
}

void CompileTextLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                        CJoinedText& written) {
  const std::string result = written.str();
  CompileText("c1400", result, result, objects, context);
}
