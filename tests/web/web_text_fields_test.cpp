/*
 * Tests the actions that turn a text into a field of the open web record. Each field action reads
 * a text range, appends to the last entry of gWebLineRecords and pushes one value onto
 * gWebRowValues. The fixture opens record "R", so everything after that first character is the
 * appended output. The cases cover field shapes, the per-action length limits, and the syntax
 * errors for empty labels, long chart labels and unknown designs. The length limits end the
 * process with code 52 and an error frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "web/web_records.h"
#include "web/web_text_fields.h"
#include "web_test_support.h"

namespace {

using web_test::Act;
using web_test::SyntaxErrorOf;

class TextFields : public web_test::WebStateTest {
 protected:
  void SetUp() override {
    WebStateTest::SetUp();
    // FieldOf overwrites the last record, so a record must already exist; the base SetUp has just
    // reset the web state and line.
    OpenWebRecord("R");
  }
  // The field that `action` appends for `text`, and the row value it pushes.
  std::string FieldOf(web_test::Action action, const std::string& text) {
    // Resetting the record and clearing the row values isolates each call. For example, "$Licht$"
    // with AppendElementLabel leaves "R:Licht", and substr(1) returns ":Licht".
    gWebLineRecords->back() = "R";
    gWebRowValues->clear();
    Act(action, text);
    EXPECT_EQ(gWebRowValues->size(), 1u);
    return gWebLineRecords->back().substr(1);
  }
  // Wraps text in the dollar delimiters that the actions strip.
  static std::string Dollars(const std::string& text) { return "$" + text + "$"; }
};

TEST_F(TextFields, FieldForms) {
  struct SCase {
    web_test::Action action;
    std::string text;
    std::string field;
    std::string value;
  };
  // 2047 characters is the longest link text accepted; it is passed without dollars and kept
  // unpadded.
  const std::string url(2047, 'u');
  // Slider and list labels are padded to 31 characters and end in ":" plus two hex digits of the
  // label length: "Temp" gives ":04" and "$$" gives ":00". Links pad to 2047 characters and slider
  // units to 2. Chart series labels pad to 15 with one hex digit, so 15 'c' gives ":f". Design
  // names match in any case and append only their code, with no ":".
  const SCase cases[] = {
      {AppendElementLabel, "$Licht$", ":Licht", "Licht"},
      {AppendSliderLabel, "$Temp$", ":Temp" + std::string(27, ' ') + ":04", "Temp" + std::string(27, ' ')},
      {AppendSliderLabel, "$$", ":" + std::string(31, ' ') + ":00", std::string(31, ' ')},
      {AppendListItemLabel, "$Aus$", ":Aus" + std::string(28, ' ') + ":03", "Aus" + std::string(28, ' ')},
      {AppendSliderUnit, "$C$", ":C ", "C "},
      {AppendSliderUnit, "$$", ":  ", "  "},
      {AppendLineLabel, "$Keller$", ":Keller", "Keller"},
      {AppendLinkText, "$abc$", ":abc" + std::string(2044, ' '), "abc" + std::string(2044, ' ')},
      {AppendLinkText, "abc", ":abc" + std::string(2044, ' '), "abc" + std::string(2044, ' ')},
      {AppendLinkText, "$", ":" + std::string(2047, ' '), std::string(2047, ' ')},
      {AppendLinkText, url, ":" + url, url},
      {AppendFreeText, "$Titel$", ":Titel", "Titel"},
      {AppendFreeText, "Titel", ":Titel", "Titel"},
      {AppendChartSeriesLabel, "$Temp$", ":Temp" + std::string(11, ' ') + ":4", "Temp" + std::string(11, ' ')},
      {AppendChartSeriesLabel, Dollars(std::string(15, 'c')), ":" + std::string(15, 'c') + ":f", std::string(15, 'c')},
      {AppendDesignCode, "$Blue$", "0x1", "0x1"},
      {AppendDesignCode, "$BLACK$", "0x2", "0x2"},
  };
  for (const SCase& c : cases) {
    // Only the first 40 characters of the input are streamed, which keeps the 2047-character cases
    // readable.
    EXPECT_EQ(FieldOf(c.action, c.text), c.field) << c.text.substr(0, 40);
    EXPECT_EQ(gWebRowValues->back(), c.value) << c.text.substr(0, 40);
  }
}

// Each case first runs the longest accepted text through FieldOf. It then runs the next longer
// text, which must end the process with kExitWebTextTooLong.
TEST_F(TextFields, LengthLimits) {
  struct SCase {
    web_test::Action action;
    std::string longest;    // accepted
    std::string tooLong;    // code 52
    std::string message;    // German, before " :>"
    std::string quoted;     // the text the message shows
  };
  // 31 characters is the longest accepted label and 32 the first rejected.
  const std::string label31(31, 'a'), label32(32, 'a');
  // The quoted text varies by action: line labels are shown with their dollars, the others
  // without. Link and free text accept 2047 characters, while their message names 2048.
  const SCase cases[] = {
      {AppendElementLabel, Dollars(label31), Dollars(label32),
       "Maximale L\xE4nge des eingebauten WebInterfaces: 31 Zeichen", label32},
      {AppendSliderLabel, Dollars(label31), Dollars(label32),
       "Maximale L\xE4nge des eingebauten WebInterfaces: 31 Zeichen", label32},
      {AppendListItemLabel, Dollars(label31), Dollars(label32), "Maximale L\xE4nge der Beschriftung: 31 Zeichen",
       label32},
      {AppendSliderUnit, "$ab$", "$abc$", "Maximale L\xE4nge der Slidereinheit: 2 Zeichen", "abc"},
      {AppendLineLabel, Dollars(std::string(253, 'l')), Dollars(std::string(254, 'l')),
       "Maximale L\xE4nge des Zeilentextes: 253 Zeichen", Dollars(std::string(254, 'l'))},
      {AppendLinkText, Dollars(std::string(2047, 'u')), Dollars(std::string(2048, 'u')),
       "Maximale L\xE4nge des eingebauten WebInterfaces: 2048 Zeichen", std::string(2048, 'u')},
      {AppendFreeText, Dollars(std::string(2047, 't')), Dollars(std::string(2048, 't')),
       "Maximale L\xE4nge des eingebauten WebInterfaces: 2048 Zeichen", std::string(2048, 't')},
  };
  for (const SCase& c : cases) {
    FieldOf(c.action, c.longest);
    // RunUntilExit catches the process exit and its output, so the test run keeps going.
    web_test::SRun run = web_test::RunUntilExit([&] { Act(c.action, c.tooLong); });
    EXPECT_EQ(run.status, kExitWebTextTooLong) << c.message;
    // The frame holds the message, then " :>", the quoted text and "<".
    EXPECT_EQ(run.out, web_test::ApplicationErrorFrame(52, c.message + " :>" + c.quoted + "<"));
  }
}

TEST_F(TextFields, SyntaxErrors) {
  // An empty label is a thrown syntax error for element labels, while slider labels accept "$$"
  // and pad it.
  NMeldungen::CSyntaxError empty = SyntaxErrorOf([] { Act(AppendElementLabel, "$$"); });
  EXPECT_EQ(empty.code, kExitWebLabelMissing);
  EXPECT_EQ(empty.text, "Beschriftungstext fehlt");

  // Sixteen characters is rejected here, while the 15-character chart label above is accepted.
  NMeldungen::CSyntaxError chart = SyntaxErrorOf([] { Act(AppendChartSeriesLabel, "$0123456789abcdef$"); });
  EXPECT_EQ(chart.code, kExitWebLabelTooLong);
  EXPECT_EQ(chart.text, "Die Beschriftung muss kleiner 16 Zeichen sein. => >0123456789abcdef<");

  NMeldungen::CSyntaxError design = SyntaxErrorOf([] { Act(AppendDesignCode, "$Red$"); });
  EXPECT_EQ(design.code, kExitWebDesignMissing);
  // The message shows "red" although the input was "Red", so the name is lowercased before lookup.
  EXPECT_EQ(design.text, "Das Design ist nicht vorhanden: => >red<");
  // On failure nothing is appended; the record is still just "R".
  EXPECT_EQ(gWebLineRecords->back(), "R");
}

// SetFastInit only sets the flag; it is passed the keyword text itself.
TEST_F(TextFields, FastInit) {
  Act(SetFastInit, "fastinit");
  EXPECT_TRUE(gWebFastInit);
}

TEST(WebRecords, Helpers) {
  // Hex output is lowercase and at least two digits wide; values above 0xff widen, so 0x100 gives
  // "100".
  EXPECT_EQ(FormatWebHex2(0), "00");
  EXPECT_EQ(FormatWebHex2(10), "0a");
  EXPECT_EQ(FormatWebHex2(0x85), "85");
  EXPECT_EQ(FormatWebHex2(0x100), "100");
  // WithoutEnds drops the first and last characters; "$", "$$" and "" all give an empty result.
  EXPECT_EQ(WithoutEnds("$a$"), "a");
  EXPECT_EQ(WithoutEnds("$$"), "");
  EXPECT_EQ(WithoutEnds("$"), "");
  EXPECT_EQ(WithoutEnds(""), "");
}

}  // namespace
