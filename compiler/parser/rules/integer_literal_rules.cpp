// Integer literals: plain (rule 1), short hexadecimal (31), percent (20),
// typed (18) and typed hexadecimal (32).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "parser/objects/value_range_checks.h"
#include "parser/rules/literal_constant.h"
#include "parser/rules/rule_handlers.h"

namespace {

// The u08 limits, against which the plain, short hexadecimal and percent forms are all checked.
const SValueLimits& ByteLimits() { return LiteralSuffixLimits("u08"); }

// Maps one hexadecimal digit of either case to 0..15; any other character gives -1, which ReadHex
// takes as failure.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads "0x" and hexadecimal digits into 64 bits; false when the digits do
// not fit (or the text holds anything else).
bool ReadHex(const std::string& text, uint64_t& value) {
  std::size_t i = 0;
  // The prefix is optional, so bare digits are read as well.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  // Nothing after the prefix, as in "0x" or an empty text, is no number.
  if (i == text.size()) return false;
  value = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigitValue(text[i]);
    // A value above UINT64_MAX >> 4 would lose its top bits in the shift: sixteen f digits fit, a
    // seventeenth fails.
    if (digit < 0 || value > (UINT64_MAX >> 4)) return false;
    value = (value << 4) | static_cast<uint64_t>(digit);
  }
  return true;
}

// A percentage as a share of 255, cut toward zero: 50 gives 127, 100 gives
// 255. A share beyond any integer is out of range.
std::string PercentShare(const std::string& number) {
  // strtof reads the leading number and ignores what follows; a text with no number gives 0.
  const float percent = std::strtof(number.c_str(), nullptr);
  // For example 33 gives 84.15, which the cast below cuts to 84.
  const float share = percent / 100.0f * 255.0f;
  constexpr float kBeyondInteger = 9.0e18f;
  // The bound keeps the int64_t cast defined; a NaN share is not below zero and so is reported as
  // too large.
  if (!std::isfinite(share) || share >= kBeyondInteger || share <= -kBeyondInteger) {
    if (share < 0) ThrowValueTooSmall();
    ThrowValueTooLarge();
  }
  return std::to_string(static_cast<int64_t>(share));
}

}  // namespace

void CompileIntegerLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& written) {
  const std::string result = written.str();
  // The type is u08, and the written text fills both other fields.
  SLiteralConstant literal{"u08", result, result};
  CheckLiteralRangeInteger(result, ByteLimits());
  PlaceLiteralConstant(literal, objects, context);
}

void CompileShortHexLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                            CJoinedText& written) {
  const std::string result = written.str();
  uint64_t value = 0;
  ReadHex(LowerCaseText(result), value);  // one or two digits: always fits
  // "0x1F" reads as 31 and gives the decimal text "31", which is what the range check sees.
  const std::string decimal = std::to_string(static_cast<uint32_t>(value));
  SLiteralConstant literal{"u08", decimal, result};
  CheckLiteralRangeInteger(decimal, ByteLimits());
  PlaceLiteralConstant(literal, objects, context);
}

void CompilePercentLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                           CJoinedText& written) {
  const std::string result = written.str();
  std::string number = result;
  // Only a trailing percent sign is dropped: "20%" leaves "20", which gives the share 51.
  if (!number.empty() && number.back() == '%') number.pop_back();
  const std::string decimal = PercentShare(number);
  // The share, not the written text, fills both fields.
  SLiteralConstant literal{"u08", decimal, decimal};
  CheckLiteralRangeInteger(decimal, ByteLimits());
  PlaceLiteralConstant(literal, objects, context);
}

void CompileTypedIntegerLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                                CJoinedText& written) {
  const std::string result = written.str();
  const std::string number = TypedLiteralNumber(result);
  SLiteralConstant literal{TypedLiteralSuffix(result), result, number};
  const SValueLimits& limits = LiteralSuffixLimits(literal.suffix);
  // Only u64 takes the unsigned check; every other suffix, unsigned or not, takes the signed one.
  if (literal.suffix == "u64") {
    CheckLiteralRangeUnsigned(number, limits);
  } else {
    CheckLiteralRangeSigned(number, limits);
  }
  PlaceLiteralConstant(literal, objects, context);
}

void CompileTypedHexLiteral(const ParseTreeNode&, ProgramObjectVector& objects, const SWalkContext& context,
                            CJoinedText& written) {
  const std::string result = written.str();
  const std::string hex = TypedLiteralNumber(result);
  uint64_t value = 0;
  // When the digits do not fit or are not hexadecimal, fits is false and the literal is reported
  // as too large below.
  const bool fits = ReadHex(LowerCaseText(hex), value);
  const std::string decimal = std::to_string(value);
  // The decimal with the suffix appended fills the second field, and the hex digits fill the
  // third.
  SLiteralConstant literal{TypedLiteralSuffix(result), decimal + TypedLiteralSuffix(result), hex};
  const SValueLimits& limits = LiteralSuffixLimits(literal.suffix);
  if (!fits) ThrowValueTooLarge();
  if (literal.suffix == "u64") {
    CheckLiteralRangeUnsigned(decimal, limits);
  } else {
    CheckLiteralRangeSigned(decimal, limits);
  }
  PlaceLiteralConstant(literal, objects, context);
}
