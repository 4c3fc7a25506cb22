/*
 * Checks the fixed lookup tables that the web section reads, and the values ResetWebServerState
 * puts into the mutable web state. Each test compares a whole table against a literal. Adding,
 * removing or renumbering an entry in any table therefore makes the matching test fail.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "web/web_state.h"
#include "web/web_tables.h"

namespace {

// Keywords are compared as a vector, so position counts as well as membership. A keyword added to
// the table must appear here at the same index.
TEST(WebTables, KeywordsInTheirOrder) {
  const std::vector<std::string> expected = {
      "http",     "label",    "sliderlabel", "labelline", "button",  "chart",   "none",     "header",
      "line",     "shifter",  "mshifter",    "slider",    "eslider", "mbutton", "pbutton",  "pchart",
      "pshifter", "mpshifter", "pslider",    "peslider",  "mpbutton", "footer", "frame",    "dframe",
      "page",     "link",     "plink",       "mchart",    "mpchart", "picture", "design",   "fastinit"};
  EXPECT_EQ(*gWebKeywords, expected);
}

// The bounds are stored as text and compared as strings. A table entry of "1.0e39" would fail here
// even though it has the same numeric value.
TEST(WebTables, ValueRanges) {
  ASSERT_EQ(gWebValueRanges.size(), 3u);
  EXPECT_EQ(gWebValueRanges.at("web").min, "0");
  EXPECT_EQ(gWebValueRanges.at("web").max, "39");
  EXPECT_EQ(gWebValueRanges.at("page").min, "1");
  EXPECT_EQ(gWebValueRanges.at("page").max, "100");
  EXPECT_EQ(gWebValueRanges.at("f32").min, "-1e39");
  EXPECT_EQ(gWebValueRanges.at("f32").max, "1e39");
}

// The position of each name in this array is its expected number, so "info" is 0 and "eject" is
// 28.
TEST(WebTables, IconNumbersZeroToTwentyEight) {
  const char* const names[] = {"info",    "switch", "up",      "down",    "plus",   "minus",  "light",   "temperature",
                               "blind",   "stop",   "mail",    "scenes",  "monitor", "weather", "ice",   "night",
                               "clock",   "wind",   "window",  "date",    "present", "absent", "rewind", "play",
                               "pause",   "forward", "record", "halt",    "eject"};
  // The size check catches extra entries that the loop below never visits.
  ASSERT_EQ(gWebIconNumbers.size(), 29u);
  // The streamed name shows which entry failed.
  for (int i = 0; i < 29; ++i) EXPECT_EQ(gWebIconNumbers.at(names[i]), i) << names[i];
}

TEST(WebTables, ChartWords) {
  // Chart modes are not dense: "zoomgraf" is 2, then "xy" jumps to 8 and "sxy" to 9.
  EXPECT_EQ(*gWebChartSizes, (WebNumberMap{{"single", 0}, {"double", 1}}));
  EXPECT_EQ(*gWebChartModes,
            (WebNumberMap{{"leftgraf", 0}, {"centergraf", 1}, {"zoomgraf", 2}, {"xy", 8}, {"sxy", 9}}));
  EXPECT_EQ(*gWebLineStyles, (WebNumberMap{{"line", 0}, {"dots", 1}, {"linedots", 2}, {"column", 3}}));
}

TEST(WebTables, TextLimitsAndDesigns) {
  // Limits exist for only four keywords. The "http" limit of 2047 matches the longest link text
  // accepted in the text-field tests.
  EXPECT_EQ(*gWebTextLimits, (WebNumberMap{{"http", 2047}, {"label", 31}, {"sliderlabel", 2}, {"labelline", 255}}));
  EXPECT_EQ(*gWebDesignCodes, (WebTextMap{{"blue", "0x1"}, {"black", "0x2"}}));
}

TEST(WebState, StartUpContents) {
  // The reset runs first so the result does not depend on what earlier tests left in the shared
  // globals.
  ResetWebServerState();
  // Each of the ten element kinds starts with a quota of 40.
  EXPECT_EQ(*gWebElementQuotas, (WebCounterMap{{"button", 40},
                                               {"line", 40},
                                               {"chart", 40},
                                               {"mchart", 40},
                                               {"shifter", 40},
                                               {"mshifter", 40},
                                               {"slider", 40},
                                               {"eslider", 40},
                                               {"mbutton", 40},
                                               {"none", 40}}));
  EXPECT_EQ(*gWebHeaderFooterSeen, (WebCounterMap{{"header", 0}, {"footer", 0}}));
  EXPECT_EQ(*gWebPageNumberText, "0");
  EXPECT_EQ(*gWebLastGroup, "");
  EXPECT_FALSE(gWebFastInit);
}

}  // namespace
