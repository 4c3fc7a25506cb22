/*
 * Checks the process-wide list of predefined constant definitions, the preprocessor symbols and
 * the internal-assignment list. The list size is captured while this file's statics are
 * initialised, so the first test shows the list is already complete before any test body runs. The
 * second test shows that calling the build again leaves both the list and the symbols unchanged.
 * The third appends to the shared import list and clears it at the end, so it relies on starting
 * with that list empty.
 */
#include "language/predefined_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Read before any test runs, so comparing it with 92 shows the list was filled during start-up
// rather than by a test.
const size_t kConstantsSeenAtStartUp = gPredefinedConstants.size();

TEST(PredefinedConstants, NinetyTwoInTheirOrder) {
  EXPECT_EQ(kConstantsSeenAtStartUp, 92u);
  ASSERT_EQ(gPredefinedConstants.size(), 92u);
  const struct {
    size_t position;  // from 1
    const char* text;
  } cases[] = {
      {1, "PI=3.141592653590f32"}, {2, "E=2.718281828459f32"}, {3, "EIN=1b01"},    {12, "OFF=0b01"},
      {13, "NACHTMODUS=3"},        {18, "END=1399u16"},        {19, "EOS=1400u16"}, {26, "SONNTAG=0"},
      {37, "WEEKEND=8"},           {41, "BLINKBLUE=3"},        {42, "ABSENT=21"},  {69, "WIND=17"},
      {70, "WINDOW=18"},           {71, "ACTIVE=2"},           {80, "STATE8=8"},   {81, "CENTERGRAF=1"},
      {83, "DOTS=1"},              {84, "DOUBLE=1"},           {86, "LINE=0"},     {87, "LINEDOTS=2"},
      {91, "ZOOMGRAF=2"},          {92, "KelcompVersion=2.312f32"},
  };
  // Positions count from 1, so position 92 reads index 91; streaming the position names the
  // failing entry.
  for (const auto& c : cases) EXPECT_EQ(gPredefinedConstants[c.position - 1], c.text) << c.position;

  // The three groups are in byte order.
  const auto& list = *gPredefinedConstants;
  // Indices 41 to 69 are positions 42 to 70 (ABSENT to WINDOW), 70 to 79 are 71 to 80, and 80 to
  // 90 are 81 to 91. std::is_sorted on std::string compares bytes, and the ranges outside these
  // groups are not required to be sorted.
  EXPECT_TRUE(std::is_sorted(list.begin() + 41, list.begin() + 70));
  EXPECT_TRUE(std::is_sorted(list.begin() + 70, list.begin() + 80));
  EXPECT_TRUE(std::is_sorted(list.begin() + 80, list.begin() + 91));
  // Every entry needs exactly one '=', a non-empty name before it and a non-empty value after it;
  // in "EIN=1b01" the '=' is at 3.
  for (const std::string& text : list) {
    const size_t equals = text.find('=');
    ASSERT_NE(equals, std::string::npos) << text;
    EXPECT_GT(equals, 0u) << text;
    EXPECT_LT(equals + 1, text.size()) << text;
    EXPECT_EQ(text.find('=', equals + 1), std::string::npos) << text;
  }
}

TEST(PredefinedConstants, PreprocessorSymbolsStartWithWin32) {
  BuildPredefinedConstants();  // a later call changes nothing
  EXPECT_EQ(gPreprocessorDefines->Names(), StatementList{"WIN32"});
  EXPECT_EQ(gPredefinedConstants.size(), 92u);
}

TEST(PredefinedConstants, InternalAssignmentsAreAppended) {
  EXPECT_TRUE(gImportDefinitions.empty());
  AddInternalAssignment("\"a-1/0/0\"", 12);
  AddInternalAssignment("\"a-1/0/0\"", 12);
  AddInternalAssignment("Licht", 4);
  // Duplicate calls are appended again rather than merged. Each entry is "$x_" plus the number,
  // then '=', then the text exactly as given, with any quotes kept.
  EXPECT_EQ(*gImportDefinitions, (StatementList{"$x_12=\"a-1/0/0\"", "$x_12=\"a-1/0/0\"", "$x_4=Licht"}));
  gImportDefinitions->clear();
}

}  // namespace
