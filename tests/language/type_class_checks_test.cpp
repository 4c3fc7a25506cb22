/*
 * Tests the type-class checks and the string-length check by the error code each one throws.
 * CodeOf calls a check and turns a thrown CRuntimeError into its code and a normal return into 0,
 * so passing and refused inputs fit one table. The message texts of a type refusal and of both
 * length refusals are compared separately.
 */
#include "language/type_class_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "core/messages.h"

namespace {

// 0 when the check passes, else the code it throws.
template <typename Check, typename... Args>
int CodeOf(Check check, const Args&... args) {
  // Only CRuntimeError is caught; any other exception leaves CodeOf and fails the calling test.
  try {
    check(args...);
  } catch (const NMeldungen::CRuntimeError& e) {
    return e.code;
  }
  return 0;
}

TEST(TypeClassChecks, EachClassAcceptsAndRefuses) {
  using CheckFn = void (*)(const STypeInfo&);
  // Each type is written as {bitLength, dataType}. A failing case is reported with its check name
  // and that pair.
  const struct {
    const char* name;
    CheckFn check;
    STypeInfo type;
    int code;
  } cases[] = {
      {"integer", CheckIntegerType, {4, 2}, 0},    {"integer", CheckIntegerType, {5, 3}, 0},
      {"integer", CheckIntegerType, {7, 2}, 0},    {"integer", CheckIntegerType, {10, 3}, 0},
      {"integer", CheckIntegerType, {6, 2}, 13},   {"integer", CheckIntegerType, {5, 4}, 13},
      {"integer", CheckIntegerType, {4, 0}, 13},   {"integer", CheckIntegerType, {0, 0}, 13},
      {"integer", CheckIntegerType, {256, 0}, 13},
      {"numeric", CheckNumericType, {0, 0}, 0},    {"numeric", CheckNumericType, {2, 1}, 0},
      {"numeric", CheckNumericType, {5, 4}, 0},    {"numeric", CheckNumericType, {6, 7}, 0},
      {"numeric", CheckNumericType, {256, 0}, 0},  {"numeric", CheckNumericType, {1, 1}, 13},
      {"numeric", CheckNumericType, {3, 1}, 13},   {"numeric", CheckNumericType, {8, 0}, 13},
      {"numeric", CheckNumericType, {11, 6}, 13},  {"numeric", CheckNumericType, {12, 6}, 13},
      {"non-bit", CheckNonBitType, {11, 6}, 0},    {"non-bit", CheckNonBitType, {12, 6}, 0},
      {"non-bit", CheckNonBitType, {1, 1}, 13},    {"non-bit", CheckNonBitType, {3, 1}, 13},
      {"non-bit", CheckNonBitType, {9, 0}, 13},
      {"string", CheckStringType, {0, 6}, 0},      {"string", CheckStringType, {11, 6}, 0},
      {"string", CheckStringType, {11, 0}, 13},
      {"float", CheckFloatType, {0, 4}, 0},        {"float", CheckFloatType, {7, 4}, 0},
      {"float", CheckFloatType, {5, 2}, 13},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodeOf(c.check, c.type), c.code) << c.name << " " << c.type.bitLength << "/" << c.type.dataType;
}

TEST(TypeClassChecks, RefusalText) {
  try {
    CheckFloatType({5, 2});
    FAIL();
  } catch (const NMeldungen::CRuntimeError& e) {
    // Compared byte for byte, including the single escaped byte and the trailing space.
    EXPECT_EQ(e.text, "DatenTyp nicht m\xF6glich ");
  }
}

TEST(TypeClassChecks, StringLengthInBytes) {
  // at() throws if a suffix is not in the map, which fails the test before any case runs.
  const SValueLimits c14 = gTypeLimitsBySuffix.at("c14");
  const SValueLimits c1400 = gTypeLimitsBySuffix.at("c1400");
  // From these cases, the two strings set the bounds: 2 bytes are refused with 17, 3 to 5 bytes
  // pass, and 6 bytes are refused with 34.
  const SValueLimits threeToFive{"abc", "abcde"};
  const struct {
    const SValueLimits* limits;
    std::string text;
    int code;
  } cases[] = {
      {&c14, "", 0},
      {&c14, std::string(15, 'x'), 0},
      {&c14, std::string(16, 'x'), 34},
      {&c14, std::string(7, '\xE4') + std::string(8, 'a'), 0},
      {&c14, "\xC3\xA4" + std::string(14, 'a'), 34},  // a two-byte character counts twice
      {&c1400, "", 0},
      {&c1400, std::string(1400, 'x'), 0},
      {&c1400, std::string(1401, 'x'), 34},
      {&threeToFive, "ab", 17},
      {&threeToFive, "abc", 0},
      {&threeToFive, "abcde", 0},
      {&threeToFive, "abcdef", 34},
  };
  // Lengths count bytes, not characters. For c14, 15 bytes pass and 16 fail, so seven single 0xE4
  // bytes plus eight letters (15 bytes) pass. For c1400 the bound is exactly 1400.
  for (const auto& c : cases)
    EXPECT_EQ(CodeOf(CheckStringLength, c.text, *c.limits), c.code) << c.text.size() << " bytes";

  // The code table above already shows both calls throw; here only the message texts are compared.
  try {
    CheckStringLength("ab", threeToFive);
  } catch (const NMeldungen::CRuntimeError& e) {
    EXPECT_EQ(e.text, "Vorgabewert zu klein f\xFCr gegebenen Datentyp");
  }
  try {
    CheckStringLength(std::string(16, 'x'), c14);
  } catch (const NMeldungen::CRuntimeError& e) {
    EXPECT_EQ(e.text, "String zu lang");
  }
}

}  // namespace
