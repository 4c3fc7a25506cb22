// Chart size, mode and line style of mchart, mpchart and picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "web/chart_format.h"
#include "web/element_id.h"
#include "web/element_record_writers.h"
#include "web/web_text_fields.h"
#include "web_constants_fixture.h"

namespace {

using web_test::Act;
using web_test::SyntaxErrorOf;
using Texts = std::vector<std::string>;

// Prefix of the message for a bad size, mode or line style; the argument follows lower-cased and
// trimmed, then "<".
const char kChartArgument[] = "Das Chart-Argument ist nicht vorhanden oder ung\xFCltig. => >";
// Prefix for a value that cannot be converted; here the argument follows as written.
const char kUnknown[] = "Variable unbekannt oder keine konstante Initialisierung >";

class ChartFormat : public web_test::WebConstantsTest {
 protected:
  // An mchart of the given id as the first element of a page, with its
  // format; returns its record.
  static std::string Format(const std::string& id, const std::string& size, const std::string& mode) {
    Act(WriteMChartRecord, "mchart");
    Act(AppendElementId, "(" + id + ")");
    Act(AppendChartSize, size);
    Act(AppendChartMode, mode);
    // The last record is the mchart's own, with the format field added.
    return gWebLineRecords->back();
  }
};

TEST_F(ChartFormat, FormatFieldGoesBeforeTheId) {
  struct SCase {
    int element;
    const char *id, *size, *mode, *record;
  };
  // Size and mode each give one hex digit of the field before the id. SINGLE plus ZOOMGRAF gives
  // 02, DOUBLE plus SXY gives 19, and "1" plus "8" gives 18, as does DOUBLE plus XY. Blanks and
  // tabs around a word are trimmed, and "15" plus "15" gives ff. Id 39 is written as 27.
  const SCase cases[] = {
      {0, "5", "SINGLE", "ZOOMGRAF", "W00:M:02:05"}, {4, "1", "DOUBLE", "SXY", "W04:M:19:01"},
      {4, "1", "1", "8", "W04:M:18:01"},             {4, "1", "DOUBLE", "XY", "W04:M:18:01"},
      {0, "5", "0", "2", "W00:M:02:05"},             {0, "39", "1", "10", "W00:M:1a:27"},
      {0, "3", " DOUBLE\t", "CENTERGRAF", "W00:M:11:03"}, {0, "3", "15", "15", "W00:M:ff:03"},
  };
  for (const SCase& c : cases) {
    ResetWebLine();
    // The element count sets the record's prefix: 4 gives W04.
    gWebElementCount = c.element;
    EXPECT_EQ(Format(c.id, c.size, c.mode), c.record) << c.size << "," << c.mode;
  }
}

TEST_F(ChartFormat, RowValuesAndStyles) {
  gWebElementCount = 4;
  Act(WriteMChartRecord, "mchart");
  Act(AppendElementId, "(1)");
  Act(AppendChartSize, "SINGLE");
  Act(AppendChartMode, "LEFTGRAF");
  Act(AppendChartSeriesLabel, "$A$");
  Act(AppendChartLineStyle, "LINE");
  Act(AppendChartSeriesLabel, "$B$");
  Act(AppendChartLineStyle, "COLUMN");
  Act(AppendChartSeriesLabel, "$C$");
  Act(AppendChartLineStyle, "39");
  const std::string pad(14, ' ');
  EXPECT_EQ(*gWebLineRecords, Texts{"W04:M:00:01:A" + pad + ":1:0:B" + pad + ":1:3:C" + pad + ":1:27"});
  // After the id, the row takes size and mode as 00 and 00, then each label with its style value
  // in two hex digits.
  EXPECT_EQ(*gWebRowValues, (Texts{"01", "00", "00", "A" + pad, "00", "B" + pad, "03", "C" + pad, "27"}));
}

// Size and mode share one two-digit field: values past one hex digit, words
// of no table and numbers in disguise fail with 54, quoting the argument
// lower-cased.
TEST_F(ChartFormat, InvalidArgumentsFailWith54) {
  struct SCase {
    void (*action)(const char*, const char*);
    const char* text;
    const char* quoted;
  };
  // 16 and 17 need a second hex digit, and 39 fails as a size although it passes as a line style.
  // A mode word fails as a size, a size word fails as a mode, and unknown style names fail.
  const SCase cases[] = {
      {AppendChartSize, "16", "16"},          {AppendChartMode, "16", "16"},
      {AppendChartMode, "17", "17"},          {AppendChartSize, "39", "39"},
      {AppendChartSize, " SXY ", "sxy"},      {AppendChartMode, "DOUBLE", "double"},
      {AppendChartLineStyle, "STATE4", "state4"}, {AppendChartLineStyle, "MYSTYLE", "mystyle"},
      {AppendChartLineStyle, "ZOOMGRAF", "zoomgraf"},
  };
  for (const SCase& c : cases) {
    ResetWebLine();
    Act(WriteMChartRecord, "mchart");
    Act(AppendElementId, "(5)");
    // Mode and style cases first write a valid size, so the checked call is the one that fails.
    if (c.action != AppendChartSize) Act(AppendChartSize, "0");
    // Kept so the test can show that the failing call leaves the record as it was.
    const std::string before = gWebLineRecords->back();
    NMeldungen::CSyntaxError e = SyntaxErrorOf([&] { Act(c.action, c.text); });
    EXPECT_EQ(e.code, kExitWebElementMissing) << c.text;
    EXPECT_EQ(e.text, kChartArgument + std::string(c.quoted) + "<");
    // The converted value is already on the row; the record is untouched.
    EXPECT_EQ(gWebLineRecords->back(), before) << c.text;
    EXPECT_FALSE(gWebRowValues->empty());
  }
}

TEST_F(ChartFormat, ValueConversionFailuresPassWith62) {
  // A lower-case word, a number too big, an empty text, an unknown name and a hex literal all fail
  // at conversion, before anything reaches the row.
  const char* texts[] = {"single", "40", "", "computed", "0x1"};
  for (const char* text : texts) {
    ResetWebLine();
    gWebElementCount = 0;
    Act(WriteMChartRecord, "mchart");
    Act(AppendElementId, "(5)");
    const Texts rowBefore = *gWebRowValues;
    NMeldungen::CSyntaxError e = SyntaxErrorOf([&] { Act(AppendChartSize, text); });
    EXPECT_EQ(e.code, kExitWebValueUnknown) << text;
    EXPECT_EQ(*gWebRowValues, rowBefore) << text;
    // The record still ends with the id 05 and has no format field.
    EXPECT_EQ(gWebLineRecords->back(), "W00:M:05") << text;
  }
  // This runs on the state the last case left. The mode path quotes unconvertible text unchanged,
  // without lower-casing it.
  NMeldungen::CSyntaxError e = SyntaxErrorOf([] { Act(AppendChartMode, "xy"); });
  EXPECT_EQ(e.text, kUnknown + std::string("xy<"));
}

}  // namespace
