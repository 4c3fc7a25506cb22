// Real literals: typed (rule 19) and plain (rule 2, an f16 constant).
#include <string>

#include "parser/objects/value_range_checks.h"
#include "parser/rules/literal_constant.h"
#include "parser/rules/rule_handlers.h"

// For "1.5f32" the number "1.5" is range-checked against the f32 limits; the constant is named by
// the whole text and registered with the number alone.
void CompileTypedRealLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                             CJoinedText& written) {
  const std::string result = written.str();
  const std::string number = TypedLiteralNumber(result);
  SLiteralConstant literal{TypedLiteralSuffix(result), result, number};
  CheckLiteralRangeReal(number, LiteralSuffixLimits(literal.suffix));
  PlaceLiteralConstant(literal, objects, context);
}

void CompileRealLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                        CJoinedText& written) {
  const std::string result = written.str();
  // A plain real is checked as f16 and both named and registered by its own text, so "1.5" and
  // "1.5f16" make two constants.
  SLiteralConstant literal{"f16", result, result};
  CheckLiteralRangeReal(result, LiteralSuffixLimits(literal.suffix));
  PlaceLiteralConstant(literal, objects, context);
}
