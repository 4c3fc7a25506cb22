/*
 * Verifies the global signature table kind by kind against a written-out copy of its expected
 * contents. The table keeps four maps keyed by kind: result rule, argument rule, argument count
 * and a list of bit-length/data-type pairs. ValueOr reads each map with a kNone fallback, so a
 * missing entry can be compared like any other value. Further tests check that kinds filled by
 * copying another kind share its entries, apart from three argument-rule overrides. They also
 * check that some kinds lack particular maps, and that copying from an unknown kind ends the
 * process with exit code 104.
 */
#include "language/signature_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// This is the value ValueOr returns for a missing key. It must differ from every real entry, and
// all entries shown are small numbers.
constexpr int32_t kNone = 0x7fffffff;  // the kind has no such entry

// One expected row for one kind, with kNone wherever that kind has no entry in a map.
struct SExpectedRow {
  int32_t kind;
  int32_t resultRule;
  int32_t argumentRule;
  int32_t count;
  const char* types;  // "bit length/data type" pairs, result first
};

// The built table, kind by kind.
const SExpectedRow kExpectedRows[] = {
    {6, 13, 13, 0, "0/0"},
    {8, 10, 13, 0, "1/1"},
    {9, 12, 12, -2, "1/1 4/2 4/2 4/2 4/2"},
    {10, 12, 12, -2, "1/1 4/2 4/2 4/2 4/2"},
    {11, 12, 12, -2, "1/1 4/2 4/2 4/2"},
    {13, 10, 13, 0, "1/1"},
    {14, 13, 13, 1, "0/0 0/0"},
    {15, 13, 13, 1, "0/0 0/0"},
    {16, 6, 1, -2, "0/0"},
    {17, 6, 1, -2, "0/0"},
    {18, 10, 1, 2, "1/1"},
    {19, 10, 3, 2, "1/1"},
    {20, 10, 3, 2, "1/1"},
    {21, 10, 3, 2, "1/1"},
    {22, 10, 3, 2, "1/1"},
    {23, 6, 4, -2, "0/0"},
    {24, 6, 3, -2, "0/0"},
    {25, 12, 13, 1, "1/1 1/1"},
    {26, 6, 1, -1, "0/0"},
    {27, 6, 13, 1, "0/0 0/0"},
    {28, 10, 1, 2, "1/1"},
    {29, 6, 3, 1, "0/0"},
    {30, 7, 13, 2, "0/0 0/0 0/0"},
    {31, 13, 11, -4, "4/2 5/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2"},
    {32, 12, 11, 2, "4/2 0/0 4/2"},
    {33, 12, 11, 1, "256/0 6/7"},
    {34, 10, 13, 0, "6/7"},
    {35, 12, 11, 1, "256/0 6/8"},
    {36, 10, 13, 0, "6/8"},
    {37, 12, 11, 1, "256/0 10/9"},
    {38, 10, 13, 0, "10/9"},
    {40, 6, 3, -2, "0/0"},
    {41, 6, 3, -2, "0/0"},
    {42, 6, 3, -2, "0/0"},
    {43, 6, 3, -2, "0/0"},
    {44, 10, 13, 1, "256/0 0/0"},
    {45, 10, 1, 2, "256/0 0/0 0/0"},
    {46, 10, 1, 2, "256/0 0/0 0/0"},
    {47, 12, 13, 1, "1/1 1/1"},
    {48, 12, 12, 3, "5/2 5/2 0/0 4/2"},
    {49, 12, 13, 1, "256/0 1/1"},
    {50, 12, 12, -1, "6/1 4/2 4/2"},
    {51, 13, 13, 0, "0/0"},
    {52, 12, 12, 2, "7/4 7/4 7/4"},
    {53, 12, 12, 2, "7/4 7/4 7/4"},
    {54, 12, 13, 2, "256/0 4/2 4/2"},
    {55, 12, 13, 2, "256/0 4/2 4/2"},
    {56, 12, 13, 1, "1/1 0/0"},
    {57, 12, 12, 3, "1/1 4/2 4/2 10/2"},
    {58, 12, 13, 1, "1/1 0/0"},
    {59, 10, 13, 1, "256/0 0/0"},
    {60, 12, 13, 1, "1/1 0/0"},
    {61, 12, 1, 2, "256/0 0/0 0/0"},
    {62, 12, 12, 1, "7/4 7/4"},
    {63, 12, 12, 1, "7/4 7/4"},
    {64, 10, 13, 0, "1/1"},
    {65, 6, 3, 1, "0/0"},
    {66, 12, 12, 1, "7/4 7/4"},
    {67, 12, 12, 1, "7/4 7/4"},
    {68, 12, 12, 1, "7/4 7/4"},
    {69, 12, 12, 1, "7/4 7/4"},
    {70, 12, 12, 1, "7/4 7/4"},
    {71, 12, 12, 1, "7/4 7/4"},
    {72, 6, 3, -2, "0/0"},
    {73, 6, 1, -2, "0/0"},
    {74, 12, 11, 3, "12/6 12/6 5/2 5/2"},
    {75, 12, 11, 3, "5/2 12/6 12/6 5/2"},
    {76, 12, 13, -2, "1/1 5/2 7/2 0/0 0/0"},
    {77, 12, 13, -2, "256/0 5/2 7/2 0/0 0/0"},
    {78, 12, 11, 1, "7/2 12/6"},
    {79, 12, 12, 5, "1/1 1/1 10/2 10/2 1/1"},
    {80, 10, 13, 0, "7/4 0/0"},
    {81, 10, 13, 0, "7/4 0/0"},
    {82, 12, 11, 3, "4/2 12/6 12/6 12/6"},
    {83, 12, 13, 1, "4/2 4/2"},
    {84, 12, 13, -5, "256/0 4/2 0/0 4/2 4/2 4/2 4/2"},
    {85, 12, 13, 1, "7/2 7/2"},
    {86, 10, 3, 3, "1/1 0/0 0/0 0/0"},
    {87, 12, 11, 1, "5/2 12/6"},
    {88, 12, 13, 4, "4/2 4/2 4/2 11/6 11/6"},
    {89, 6, 15, 2, "0/0 0/0 0/0"},
    {90, 6, 2, 1, "0/0 0/0"},
    {91, 6, 2, 1, "0/0 0/0"},
    {92, 7, 13, 3, "0/0 12/6 0/0 5/2"},
    {93, 12, 13, 2, "4/2 4/2 4/2"},
    {94, 12, 13, 4, "4/2 4/2 5/4 5/4 4/2"},
    {96, 12, 13, 1, "4/2 4/2"},
    {97, 12, 13, 4, "256/0 4/2 4/2 4/2 4/2"},
    {98, 12, 13, 2, "4/2 4/2 4/2"},
    {99, 12, 13, -6, "256/0 4/2 0/0 4/2 4/2 4/2 4/2 4/2"},
    {100, 12, 13, 5, "4/2 4/2 4/2 11/6 11/6 4/2"},
    {101, 12, 13, 3, "4/2 4/2 4/2 4/2"},
    {102, 12, 13, 5, "4/2 4/2 5/4 5/4 4/2 4/2"},
    {104, 12, 13, 2, "4/2 4/2 4/2"},
    {105, 12, 13, 5, "256/0 4/2 4/2 4/2 4/2 4/2"},
    {106, 12, 12, 0, "4/2"},
    {107, 10, 13, 0, "4/2"},
    {108, 10, 13, 0, "4/2"},
    {109, 10, 13, 0, "4/2"},
    {110, 10, 13, 0, "4/2"},
    {111, 12, 13, 1, "0/0 1/1"},
    {112, 12, 13, -3, "1/1 5/2 7/2 0/0 0/0"},  // a fourth argument of readtcp takes any type
    {113, 12, 13, -3, "256/0 5/2 7/2 0/0 0/0"},
    {114, 12, 13, 2, "4/2 5/2 7/2"},
    {115, 12, 13, 2, "4/2 5/2 7/2"},
    {116, 12, 13, 1, "256/0 4/2"},
    {117, 12, 13, 1, "256/0 4/2"},
    {118, 12, 13, 1, "256/0 4/2"},
    {119, 12, 12, 0, "4/2"},
    {120, 12, 12, 0, "4/2"},
    {121, 12, 12, 0, "4/2"},
    {122, 12, 13, -1, "1/1 12/6 5/2"},
    {123, 10, 13, -1, "256/0 0/0"},
    {124, 10, 12, 3, "1/1 12/6 0/0 5/2"},
    {125, 6, 13, 1, "0/0 0/0"},
    {126, 12, 11, 2, "1/1 0/0 5/2"},
    {127, 12, 11, 2, "1/1 0/0 5/2"},
    {128, 10, 13, 5, "12/6 0/0 4/2 4/2 4/2 4/2 4/2"},
    {129, 12, 13, 2, "12/6 5/2 12/6"},
    {130, 10, 13, 0, "1/1"},
    {131, 10, 13, 0, "1/1"},
    {132, 10, 13, 0, "1/1 12/6"},
    {133, 10, 13, 0, "1/1 12/6"},
    {134, 10, 13, kNone, "12/6 5/2"},
    {135, 12, 11, 3, "4/2 12/6 12/6 12/6"},
    {136, 12, 12, 5, "1/1 1/1 10/2 10/2 1/1"},
    {137, 12, 13, 1, "1/1 0/0"},
    {138, 12, 13, 1, "1/1 0/0"},
    {139, 12, 13, 1, "1/1 0/0"},
    {140, 12, 13, 4, "256/0 5/2 7/2 12/6 5/2"},
    {141, 12, 13, 4, "256/0 5/2 7/2 12/6 5/2"},
    {142, 12, 13, 1, "4/2 7/2"},
    {143, 12, kNone, 0, "7/2"},
    {144, 12, 12, 7, "12/6 4/2 5/2 5/2 1/1 4/2 4/2 12/6"},
    {145, 12, 13, 1, "7/4 4/2"},
    {146, 12, 13, 4, "256/0 4/2 7/4 4/2 4/2"},
    {147, 12, 13, 2, "7/4 4/2 4/2"},
    {148, 12, 13, 5, "256/0 4/2 7/4 4/2 4/2 4/2"},
    {149, 12, 12, -3, "1/1 4/2 4/2 1/1 0/0"},
    {150, 12, 13, 0, "12/6"},
    {151, 12, 13, 0, "5/2"},
    {154, 12, 13, 5, "256/0 4/2 12/6 4/2 4/2 4/2"},
    {155, 12, 13, 5, "256/0 4/2 12/6 4/2 4/2 12/6"},
    {156, 12, 13, 4, "256/0 4/2 12/6 4/2 12/6"},
    {65529, 12, 12, 5, "1/1 1/1 10/2 10/2 1/1"},
    {65530, 12, 12, 5, "1/1 1/1 10/2 10/2 1/1"},
    {65532, 10, 13, 1, "5/2 0/0"},
    {65533, 11, 13, 1, "5/2 0/0"},
};

// Renders a signature in the same form as the rows, for example {{1,1},{4,2}} becomes "1/1 4/2".
// Pairs keep their stored order, and an empty list gives "".
std::string TypesText(const TypeList& types) {
  std::string text;
  for (const STypeInfo& type : types) {
    if (!text.empty()) text += ' ';
    text += std::to_string(type.bitLength) + "/" + std::to_string(type.dataType);
  }
  return text;
}

// Works for any of the maps with an int-convertible value, so absence becomes part of the expected
// row instead of a separate check.
template <typename Map>
int32_t ValueOr(const Map& map, int32_t kind) {
  auto it = map.find(kind);
  return it == map.end() ? kNone : it->second;
}

// Taken at static initialisation, so the 148 checked below must already be present before any test
// runs.
const size_t kKindsSeenAtStartUp = gSignatureTable->resultRule.size();

TEST(SignatureTable, EqualsTheTableKindByKind) {
  EXPECT_EQ(kKindsSeenAtStartUp, 148u);
  const CSignatureTable& table = gSignatureTable;
  EXPECT_EQ(table.resultRule.size(), 148u);
  EXPECT_EQ(table.signature.size(), 148u);
  // Each of these maps lacks exactly one kind: 143 has no argument rule and 134 has no count,
  // matching the two kNone rows.
  EXPECT_EQ(table.argumentRule.size(), 147u);
  EXPECT_EQ(table.argumentCount.size(), 147u);
  for (const SExpectedRow& row : kExpectedRows) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(ValueOr(table.resultRule, row.kind), row.resultRule);
    EXPECT_EQ(ValueOr(table.argumentRule, row.kind), row.argumentRule);
    EXPECT_EQ(ValueOr(table.argumentCount, row.kind), row.count);
    // The signature map has no fallback, so a missing kind stops the whole test here rather than
    // throwing from at().
    ASSERT_TRUE(table.signature.count(row.kind));
    EXPECT_EQ(TypesText(table.signature.at(row.kind)), row.types);
  }
  // The rows have distinct kinds, each of which is found, so matching the row count to the map
  // size of 148 also shows the table holds no extra kind.
  EXPECT_EQ(sizeof kExpectedRows / sizeof kExpectedRows[0], 148u);
}

TEST(SignatureTable, AbsentEntries) {
  const CSignatureTable& table = gSignatureTable;
  // 65531 sits between the listed kinds 65530 and 65532 and has no entry in any of the four maps.
  EXPECT_FALSE(table.resultRule.count(65531));
  EXPECT_FALSE(table.argumentRule.count(65531));
  EXPECT_FALSE(table.signature.count(65531));
  EXPECT_FALSE(table.argumentCount.count(65531));
  EXPECT_FALSE(table.argumentRule.count(143));
  EXPECT_FALSE(table.argumentCount.count(134));
}

// Each target must equal its source in result rule, count and signature; the argument rule may
// have been replaced after the copy.
TEST(SignatureTable, CopiesShareTheirSourceEntry) {
  const CSignatureTable& table = gSignatureTable;
  // {source, target, argument rule set after the copy or kNone}
  const int32_t copies[][3] = {
      {16, 17, kNone},  {16, 73, kNone},  {16, 24, 3},      {24, 23, 4},      {24, 72, kNone},  {18, 28, kNone},
      {18, 19, 3},      {19, 20, kNone},  {19, 21, kNone},  {19, 22, kNone},  {25, 47, kNone},  {54, 55, kNone},
      {106, 119, kNone}, {106, 121, kNone}, {106, 120, kNone}, {116, 117, kNone}, {116, 118, kNone},
      {62, 69, kNone},  {62, 63, kNone},  {62, 70, kNone},  {62, 68, kNone},  {62, 67, kNone},  {62, 71, kNone},
      {40, 41, kNone},  {40, 42, kNone},  {40, 43, kNone},
  };
  // Fixing the count keeps an accidentally deleted row from going unnoticed.
  EXPECT_EQ(sizeof copies / sizeof copies[0], 26u);
  int overrides = 0;
  for (const auto& copy : copies) {
    const int32_t source = copy[0], target = copy[1];
    SCOPED_TRACE(std::to_string(source) + " -> " + std::to_string(target));
    EXPECT_EQ(table.resultRule.at(target), table.resultRule.at(source));
    EXPECT_EQ(table.argumentCount.at(target), table.argumentCount.at(source));
    EXPECT_EQ(table.signature.at(target), table.signature.at(source));
    if (copy[2] == kNone) {
      // 72 is copied from 24 after 24 got its own rule.
      EXPECT_EQ(table.argumentRule.at(target), table.argumentRule.at(source));
    } else {
      // Worked case: 16 has rule 1, and its copy 24 then gets 3, which the expected rows also
      // show. 23 gets 4 and 19 gets 3.
      EXPECT_EQ(table.argumentRule.at(target), copy[2]);
      ++overrides;
    }
  }
  EXPECT_EQ(overrides, 3);
  // Overriding a target's rule left its source alone: 16 and 18 keep rule 1, as does 28, a plain
  // copy of 18.
  EXPECT_EQ(table.argumentRule.at(16), 1);
  EXPECT_EQ(table.argumentRule.at(18), 1);
  EXPECT_EQ(table.argumentRule.at(28), 1);
}

TEST(SignatureTable, NotableEntries) {
  const CSignatureTable& table = gSignatureTable;
  // Kind 31 has the longest signature: one result pair and sixteen argument pairs.
  EXPECT_EQ(table.signature.at(31).size(), 17u);
  EXPECT_EQ(table.signature.at(50).front(), (STypeInfo{6, 1}));
  // Row 33 starts with "256/0", so this ties that pair to the named constant.
  EXPECT_EQ(table.signature.at(33).front(), gNoValuePair);
}

// The table here is a fresh local one, not the global table. Any source kind is therefore absent,
// and "" lets the death test accept any error output.
TEST(SignatureTableDeathTest, CopyFromAKindWithoutEntryIsInternalError104) {
  CSignatureTable table;
  EXPECT_EXIT(table.CopyEntry(65531, 1000), testing::ExitedWithCode(104), "");
}

}  // namespace
