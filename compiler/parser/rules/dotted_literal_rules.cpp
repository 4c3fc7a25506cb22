// Dotted numbers: an IPv4-style quad (rule 27, u32) and a physical bus
// address area.line.device (rule 34, u16). The constant keeps its literal as
// name; its value becomes the number the groups make.
#include <cstdint>
#include <string>
#include <vector>

#include "parser/objects/value_range_checks.h"
#include "parser/rules/literal_constant.h"
#include "parser/rules/rule_handlers.h"

namespace {

std::vector<std::string> SplitAtDots(const std::string& text) {
  std::vector<std::string> groups(1);
  for (char c : text) {
    if (c == '.') {
      groups.emplace_back();
    } else {
      groups.back() += c;
    }
  }
  return groups;
}

// The group's value once it passed its range check.
uint32_t CheckedGroup(const std::string& group, const SValueLimits& limits) {
  CheckLiteralRangeUnsigned(group, limits);
  return static_cast<uint32_t>(std::stoul(group));
}

}  // namespace

void CompileDottedQuadLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                              CJoinedText& written) {
  const std::string result = written.str();
  const SValueLimits& byteLimits = LiteralSuffixLimits("u08");
  uint32_t value = 0;
  for (const std::string& group : SplitAtDots(result)) value = (value << 8) | CheckedGroup(group, byteLimits);
  SProgramObject* constant = PlaceLiteralConstant({"u32", result, result}, objects, context);
  constant->value = std::to_string(value);
}

void CompilePhysicalAddressLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                                   CJoinedText& written) {
  const std::string result = written.str();
  // Area and line have four bits each, the device eight.
  static const SValueLimits kFourBits{"0", "15"};
  const SValueLimits& byteLimits = LiteralSuffixLimits("u08");
  const std::vector<std::string> groups = SplitAtDots(result);
  uint32_t value = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const bool device = i + 1 == groups.size();
    const uint32_t part = CheckedGroup(groups[i], device ? byteLimits : kFourBits);
    value += device ? part : part << (i == 0 ? 12 : 8);
  }
  SProgramObject* constant = PlaceLiteralConstant({"u16", result, result}, objects, context);
  constant->value = std::to_string(value);
}
