/*
 * Pins the language tables to their exact contents: function names and their kinds, argument
 * counts per name, section and column names, value limits per type suffix, kind sets and per-kind
 * argument rules. The tables are globals that must already be full when static initialisation
 * ends, and BuildLanguageTables may be called again without effect. The one test that writes a
 * count removes it again, so the sizes checked elsewhere hold in any test order.
 */
#include "language/language_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Read during this unit's static initialisation, whatever the link order.
const size_t kNamesSeenAtStartUp = gFunctionIdByName.size();
const size_t kSuffixesSeenAtStartUp = gTypeLimitsBySuffix.size();

// Compares the sizes captured during static initialisation, so the tables must hold their full
// contents before any test body runs.
TEST(LanguageTables, CompleteBeforeMain) {
  EXPECT_EQ(kNamesSeenAtStartUp, 143u);
  EXPECT_EQ(kSuffixesSeenAtStartUp, 20u);
  BuildLanguageTables();  // a later call changes nothing
  EXPECT_EQ(gFunctionIdByName.size(), 143u);
}

TEST(LanguageTables, SectionAndColumnNamesInOrder) {
  const std::vector<std::string> sections = {"ETS-ESF",  "ShowETSAdresses", "Kelbox",    "Output", "Location",
                                             "Macros",   "MacroLibs",       "MailConf",  "WebServer", "RS232",
                                             "Performance", "FTP",          "InitGA",    "NTP"};
  EXPECT_EQ(*gSectionNames, sections);
  // The section constant indexes the same order, so kSectionWebServer must match WebServer's
  // place, the ninth entry.
  EXPECT_EQ(gSectionNames[kSectionWebServer], "WebServer");
  const std::vector<std::string> columns = {"Hauptgruppe", "Mittelgruppe", "Adresse", "Name", "Typ", "Prio"};
  EXPECT_EQ(*gEtsColumnNames, columns);
}

TEST(LanguageTables, NamesKindsAndCounts) {
  EXPECT_EQ(gFunctionIdByName.size(), 143u);
  std::set<KindNumber> kinds;
  for (const auto& [name, kind] : gFunctionIdByName) {
    kinds.insert(kind);
    for (char c : name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
  }
  // There are 143 names but only 131 kinds because the shared groups below add 1+3+3+2+1+1+1 = 12
  // extra names to existing kinds.
  EXPECT_EQ(kinds.size(), 131u);

  // Names that share one kind.
  const std::map<KindNumber, std::set<std::string>> shared = {
      {43, {"div", "division"}},
      {9, {"wtime", "htime", "mtime", "stime"}},
      {10, {"cwtime", "chtime", "cmtime", "cstime"}},
      {11, {"date", "month", "day"}},
      {83, {"webbutton", "button"}},
      {84, {"webdisplay", "display"}},
      {88, {"webchart", "chart"}},
  };
  std::map<KindNumber, std::set<std::string>> found;
  for (const auto& [name, kind] : gFunctionIdByName)
    if (shared.count(kind)) found[kind].insert(name);
  EXPECT_EQ(found, shared);

  // Every name has a count except these twelve.
  EXPECT_EQ(gArgumentCountByName.size(), 131u);
  // The 131 counted names plus these twelve give exactly the 143 names, so a new function needs
  // either a count or a place in this list.
  std::set<std::string> withoutCount;
  for (const auto& entry : gFunctionIdByName)
    if (!gArgumentCountByName.count(entry.first)) withoutCount.insert(entry.first);
  const std::set<std::string> expected = {"and", "or",  "if",  "add",     "mult",         "div",
                                          "division", "max", "min", "average", "eibtelegramm", "scene"};
  EXPECT_EQ(withoutCount, expected);
  for (const auto& entry : gArgumentCountByName) EXPECT_TRUE(gFunctionIdByName.count(entry.first)) << entry.first;

  const struct {
    const char* name;
    KindNumber kind;
    int32_t count;
  } rows[] = {
      {"write", 46, 2},         {"writeresponse", 45, 2}, {"input", 14, 1},       {"display", 84, -5},
      {"webdisplay", 84, 5},    {"pdisplay", 99, -6},     {"comobject", 26, -1},  {"resetrs232", 8, 0},
      {"sendtcparray", 140, 4}, {"sendudparray", 141, 4}, {"wtime", 9, 4},        {"htime", 9, 3},
      {"mtime", 9, 2},          {"stime", 9, 1},          {"readtcp", 112, -3},   {"presetscene", 149, -4},
      {"afterc", 65529, 3},     {"delayc", 65530, 3},     {"initga", 65531, 1},   {"getaddress", 65532, 1},
      {"address", 65533, 1},    {"readrawknx", 144, 7},   {"stringformat", 128, 5}, {"eval", 125, 1},
  };
  // Counts belong to names, not kinds: display and webdisplay share kind 84 yet hold -5 and 5, and
  // the four time names of kind 9 hold 4 down to 1.
  for (const auto& r : rows) {
    EXPECT_EQ(gFunctionIdByName.at(r.name), r.kind) << r.name;
    EXPECT_EQ(gArgumentCountByName.at(r.name), r.count) << r.name;
  }
  // No name stands for the kinds the statement compiler assigns itself.
  for (KindNumber own : {6, 15, 18, 51, 58, 59, 61})
    for (const auto& entry : gFunctionIdByName) EXPECT_NE(entry.second, own) << entry.first;

  // Only input appears here, with the same kind 14 it has among the function names.
  EXPECT_EQ(gInputFunctionIdByName.size(), 1u);
  EXPECT_EQ(gInputFunctionIdByName.at("input"), 14);
}

// When several names share a kind, the lowest in key order wins: htime sorts before mtime, stime
// and wtime, and button sorts before webbutton.
TEST(LanguageTables, NameOfAKindIsTheFirstInKeyOrder) {
  EXPECT_EQ(FunctionNameByKind(43), "div");
  EXPECT_EQ(FunctionNameByKind(9), "htime");
  EXPECT_EQ(FunctionNameByKind(83), "button");
  EXPECT_EQ(FunctionNameByKind(60), "event");
  EXPECT_EQ(FunctionNameByKind(56), "change");
}

// Kind 6 is one the statement compiler assigns itself, so it has no name and the lookup ends the
// process with status 133, which EXPECT_EXIT observes in a child process.
TEST(LanguageTablesDeathTest, KindWithoutNameIsInternalError133) {
  EXPECT_EXIT(FunctionNameByKind(6), testing::ExitedWithCode(133), "");
}

// Limits are kept as text. Signed ranges are symmetric (s08 runs from -127 to 127), c14 spans from
// the empty string to 15 characters, and c1400 to 1400 spaces.
TEST(LanguageTables, ValueLimitsBySuffix) {
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"%", {"0", "100"}},
      {"phy", {"0", "1"}},
      {"b01", {"0", "1"}},
      {"b02", {"0", "3"}},
      {"b04", {"0", "15"}},
      {"u08", {"0", "255"}},
      {"s08", {"-127", "127"}},
      {"u16", {"0", "65535"}},
      {"s16", {"-32767", "32767"}},
      {"u32", {"0", "4294967295"}},
      {"s32", {"-2147483647", "2147483647"}},
      {"u64", {"0", "18446744073709551615"}},
      {"s64", {"-9223372036854775807", "9223372036854775807"}},
      {"f16", {"-670760.0", "670760.0"}},
      {"f32", {"-3.40282e+38", "3.40282e+38"}},
      {"t24", {"0", "1"}},
      {"d24", {"0", "1"}},
      {"y64", {"0", "1"}},
      {"c14", {"", "012345678901234"}},
      {"c1400", {"", std::string(1400, ' ')}},
  };
  std::map<std::string, std::pair<std::string, std::string>> built;
  for (const auto& [suffix, limits] : gTypeLimitsBySuffix) built[suffix] = {limits.min, limits.max};
  EXPECT_EQ(built, expected);
}

TEST(LanguageTables, KindSets) {
  const std::map<std::string, std::pair<KindSet, KindSet>> sets = {
      {"event",
       {*gEventFunctionSet,
        {9, 10, 11, 31, 56, 57, 76, 79, 83, 93, 96, 98, 101, 104, 114, 115, 124, 136, 145, 147, 150, 151, 65529,
         65530, 65532, 65533}}},
      {"action",
       {*gActionFunctionSet,
        {8,   33,  35,  37,  44,  45,  46,  50,  54,  55,  77,  82,  84,  88,  94,  97,  99,  100, 102,
         105, 112, 113, 122, 123, 126, 127, 129, 135, 140, 141, 143, 144, 146, 148, 149, 154, 155, 156}}},
      {"telegram", {*gTelegramFunctionSet, {31}}},
      {"address kind", {*gAddressKindSet, {6, 14, 15, 26, 51, 65532, 65533}}},
      {"address of", {*gAddressOfFunctionSet, {65532, 65533}}},
      {"bus", {*gBusFunctionSet, {31, 44, 45, 46, 50, 54, 55}}},
      {"slow", {*gSlowFunctionSet, {78, 82, 114, 126, 127, 135, 142}}},
      {"flash write", {*gFlashWriteFunctionSet, {126}}},
  };
  // Each set must equal its listed kinds exactly; kind 31 sits in the event, telegram and bus sets
  // at once.
  for (const auto& [name, pair] : sets) EXPECT_EQ(pair.first, pair.second) << name;
  EXPECT_EQ(gEventFunctionSet.size(), 26u);
  EXPECT_EQ(gActionFunctionSet.size(), 38u);
  // The two sets are disjoint, so together they cover 26 + 38 = 64 distinct kinds.
  for (KindNumber kind : *gEventFunctionSet) EXPECT_FALSE(gActionFunctionSet.count(kind)) << kind;
}

TEST(LanguageTables, ArgumentFormRules) {
  const std::vector<int32_t> address = {21, 4, 24, 36};
  const std::vector<int32_t> any = {0};
  const std::vector<int32_t> event = {21, 4, 7, 24, 36, 5};
  // Kinds 46, 45, 55 and 54 share one rule: the address list for argument 0 and {0} for argument
  // 1. The rest each carry a single -1 entry, with 60, 137, 138 and 139 sharing the event list.
  const ArgumentRuleMap expected = {
      {46, {{0, address}, {1, any}}},
      {45, {{0, address}, {1, any}}},
      {55, {{0, address}, {1, any}}},
      {54, {{0, address}, {1, any}}},
      {44, {{-1, {21, 7, 4, 24, 36}}}},
      {60, {{-1, event}}},
      {137, {{-1, event}}},
      {139, {{-1, event}}},
      {138, {{-1, event}}},
      {50, {{-1, {21, 4, 24, 3, 36}}}},
  };
  EXPECT_EQ(*gArgumentTypeRules, expected);
}

TEST(LanguageTables, WebArgumentPositions) {
  // Every kind here also lies in the event or action set, and each lists argument position 0.
  const PositionsByKind expected = {
      {83, {0}},     {98, {0, 1}},  {93, {0}},     {101, {0, 2}}, {96, {0}},     {104, {0, 1}},
      {145, {0}},    {147, {0, 1}}, {154, {0, 3}}, {155, {0, 3}}, {156, {0, 2}},
  };
  EXPECT_EQ(*gWebArgumentPositions, expected);
}

TEST(LanguageTables, ArgumentCountsAcceptNewNames) {
  // operator[] inserts a missing name with count 0, and the erase below restores the size to 131
  // for the tests that check it.
  gArgumentCountByName["x_test_only"];
  EXPECT_EQ(gArgumentCountByName.at("x_test_only"), 0);
  gArgumentCountByName->erase("x_test_only");
  EXPECT_EQ(gArgumentCountByName.size(), 131u);
}

}  // namespace
