/*
 * Checks the helpers that turn a type suffix into a pair of bit length and data type, and turn
 * such pairs back into text. The suffix table feeds two tests: one reads each suffix, and one
 * writes the first twenty pairs back. Letter, size text and default-type lookups are checked
 * against fixed tables, including out-of-range inputs. Inputs shorter than two characters must end
 * the process with a set exit code.
 */
#include "language/data_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A suffix and the pair it must read into.
struct SuffixCase {
  const char* suffix;
  STypeInfo type;
};

// Every suffix of the language, capitals and near misses.
const SuffixCase kSuffixCases[] = {
    {"%", {4, 2}},     {"b01", {1, 1}},  {"b02", {2, 1}},    {"b04", {3, 1}},  {"u08", {4, 2}},
    {"s08", {4, 3}},   {"u16", {5, 2}},  {"s16", {5, 3}},    {"f16", {5, 4}},  {"t24", {6, 7}},
    {"d24", {6, 8}},   {"u32", {7, 2}},  {"s32", {7, 3}},    {"f32", {7, 4}},  {"u64", {10, 2}},
    {"s64", {10, 3}},  {"y64", {10, 9}}, {"c14", {11, 6}},   {"c1400", {12, 6}}, {"phy", {0, 0}},
    {"U16", {5, 2}},   {"C1400", {12, 6}}, {"u8", {0, 2}},   {"x16", {5, 0}},  {"c140", {0, 6}},
    {"u016", {0, 2}},
};

// Each half of the pair is read on its own: "u8" yields the type 2 but length 0, and "x16" the
// length 5 but type 0.
TEST(DataTypes, SuffixesReadIntoBitLengthAndDataType) {
  for (const SuffixCase& c : kSuffixCases) {
    std::string suffix = c.suffix;
    EXPECT_EQ(ParseBitLenSuffix(suffix), c.type.bitLength) << c.suffix;
    EXPECT_EQ(ParseDataTypeLetter(suffix), c.type.dataType) << c.suffix;
    EXPECT_EQ(suffix, c.suffix) << "the caller's text is unchanged";
  }
}

// The two exit codes tell which of the two readers refused the input.
TEST(DataTypesDeathTest, SuffixShorterThanTwoBytesIsAnInternalError) {
  EXPECT_EXIT(ParseBitLenSuffix(""), testing::ExitedWithCode(111), "");
  EXPECT_EXIT(ParseBitLenSuffix("u"), testing::ExitedWithCode(111), "");
  EXPECT_EXIT(ParseDataTypeLetter(""), testing::ExitedWithCode(112), "");
  EXPECT_EXIT(ParseDataTypeLetter("u"), testing::ExitedWithCode(112), "");
}

TEST(DataTypes, TypeSuffixTextWritesEveryTypeBack) {
  // The language's suffixes: each reads back as itself except these three.
  for (size_t i = 0; i < 20; ++i) {
    // Only the first twenty entries, through "phy", are the language's suffixes; the capitals and
    // near misses after them are not written back.
    const SuffixCase& c = kSuffixCases[i];
    std::string expected = c.suffix;
    if (expected == "%") expected = "u08";
    if (expected == "y64") expected = "dt64";
    if (expected == "phy") expected = "YYXX";
    EXPECT_EQ(TypeSuffixText(c.type.bitLength, c.type.dataType), expected) << c.suffix;
  }
  // Pairs outside the table fall back to "YY" for the letter, as DataTypeLetter(5) does, and to
  // "XX" for the length, as BitLenText(256) does.
  EXPECT_EQ(TypeSuffixText(4, 5), "YY08");
  EXPECT_EQ(TypeSuffixText(256, 0), "YYXX");
}

TEST(DataTypes, DataTypeName) {
  const struct {
    EDataType type;
    NEibHelfer::EBitLen bitLength;
    const char* name;
  } cases[] = {
      {2, 0, "Unknown"}, {1, 1, "b"},         {3, 4, "s"},   {6, 11, "c"},  {7, 6, "t"},
      {8, 6, "d"},       {9, 10, "y"},        {0, 5, "f"},   {0, 8, "b"},   {0, 256, "b"},
      {42, 256, "b"},    {5, 4, "Charakter"}, {0, 6, "t"},   {-1, 12, "c"}, {0, -3, "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(DataTypeName(c.type, c.bitLength), c.name) << c.type << "," << c.bitLength;
}

TEST(DataTypes, LettersSizesAndDefaults) {
  const char* const letters[] = {"YY", "b", "u", "s", "f", "YY", "c", "t", "d", "dt", "YY"};
  for (int type = 0; type <= 10; ++type) EXPECT_EQ(DataTypeLetter(type), letters[type]) << type;
  EXPECT_EQ(DataTypeLetter(-1), "YY");

  const struct {
    NEibHelfer::EBitLen bitLength;
    const char* text;
    EDataType defaultType;
  } sizes[] = {
      {0, "XX", 0},   {1, "01", 1},  {2, "02", 1},   {3, "04", 1},     {4, "08", 2},   {5, "16", 4},
      {6, "24", 7},   {7, "32", 2},  {8, "XX", 0},   {9, "XX", 0},     {10, "64", 9},  {11, "14", 6},
      {12, "1400", 6}, {13, "XX", 0}, {256, "XX", 0}, {-4, "XX", 0},
  };
  // Lengths 8, 9, 13, 256 and -4 have no text and default to type 0.
  for (const auto& s : sizes) {
    EXPECT_EQ(BitLenText(s.bitLength), s.text) << s.bitLength;
    EXPECT_EQ(DefaultDataTypeForBitLen(s.bitLength), s.defaultType) << s.bitLength;
  }
}

TEST(DataTypes, NoTypeAndNoValuePairs) {
  EXPECT_EQ(gNoTypePair, (STypeInfo{0, 0}));
  EXPECT_EQ(gNoValuePair, (STypeInfo{256, 0}));
  // Equality compares the fields in order, so swapped values differ.
  EXPECT_NE((STypeInfo{4, 2}), (STypeInfo{2, 4}));
}

}  // namespace
