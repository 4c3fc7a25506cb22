// Element record writers and the row frame: numbering, marks, widths, flags,
// fillers, quotas and the row checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "web/element_record_writers.h"
#include "web/page_record_writers.h"
#include "web/web_rows.h"
#include "web_test_support.h"

namespace {

using web_test::Act;
using web_test::SyntaxErrorOf;
using Records = std::vector<std::string>;

// Adds nothing to WebStateTest; where one test needs several fresh starts, it calls
// ResetWebServerState and ResetWebLine itself.
class ElementRecords : public web_test::WebStateTest {};

// One writer, the record it writes as the first element of a page, and the number of columns it
// fills on the row.
struct SWriterCase {
  web_test::Action writer;
  const char* record;  // as the first element of a page
  unsigned width;
};

TEST_F(ElementRecords, FirstElementOfAPage) {
  // The two hex digits after W are the element number, here 0. Page variants, link, none and line
  // show 80 because 0x80 is added to their number. Line fills zero columns yet still takes a
  // number.
  const SWriterCase cases[] = {
      {WriteButtonRecord, "W00:S:", 1},     {WritePButtonRecord, "W80:S:", 1},
      {WriteMButtonRecord, "W00:T:", 1},    {WriteMPButtonRecord, "W80:T:", 1},
      {WriteShifterRecord, "W00:DX:", 2},   {WritePShifterRecord, "W80:DX:", 2},
      {WriteMShifterRecord, "W00:EX:", 2},  {WriteMPShifterRecord, "W80:EX:", 2},
      {WriteSliderRecord, "W00:R:", 2},     {WritePSliderRecord, "W80:R:", 2},
      {WriteESliderRecord, "W00:RE:", 2},   {WritePESliderRecord, "W80:RE:", 2},
      {WriteChartRecord, "W00:C:", 2},      {WritePChartRecord, "W80:C:", 2},
      {WriteMChartRecord, "W00:M:", 2},     {WriteMPChartRecord, "W80:M:", 2},
      {WriteLinkRecord, "W80:X2:", 1},      {WritePLinkRecord, "W80:X1:", 1},
      {WriteFrameRecord, "W00:F1", 4},      {WriteDFrameRecord, "W00:F2", 4},
      {WriteNoneRecord, "W80:N", 1},        {WriteLineRecord, "W80:L", 0},
  };
  // Each case resets the server state and the line, so the element count starts again from 0. The
  // expected count of 1 shows that every writer takes exactly one number.
  for (const SWriterCase& c : cases) {
    ResetWebServerState();
    ResetWebLine();
    Act(c.writer, "keyword");
    EXPECT_EQ(*gWebLineRecords, Records{c.record}) << c.record;
    EXPECT_EQ(gWebRowWidth, c.width) << c.record;
    EXPECT_EQ(gWebElementCount, 1) << c.record;
  }
}

// With two columns, the width-1 button gets one filler numbered 1, with the 0x80 mark (W81). The
// next row then starts at number 2, and the width-2 slider needs no filler, so three numbers are
// used.
TEST_F(ElementRecords, NumbersRunAcrossRowsAndFillersTakeNumbers) {
  gWebColumnCount = 2;
  Act(WriteButtonRecord, "button");
  Act(EndWebRow, "");
  EXPECT_EQ(*gWebLineRecords, (Records{"W00:S:", "W81:N"}));
  // ResetWebLine clears the line's records but not the element count, which is why the slider is
  // numbered 02.
  ResetWebLine();
  Act(WriteSliderRecord, "slider");
  Act(EndWebRow, "");
  EXPECT_EQ(*gWebLineRecords, (Records{"W02:R:"}));
  EXPECT_EQ(gWebElementCount, 3);
}

// The width-4 frame fills a four-column row by itself. The button then needs three fillers,
// numbered 2 to 4, so the count is 1 + 1 + 3 = 5.
TEST_F(ElementRecords, RowsArePaddedToTheColumnCount) {
  gWebColumnCount = 4;
  Act(WriteFrameRecord, "frame");
  Act(EndWebRow, "");
  EXPECT_EQ(*gWebLineRecords, (Records{"W00:F1"}));
  ResetWebLine();
  Act(WriteButtonRecord, "button");
  Act(EndWebRow, "");
  EXPECT_EQ(*gWebLineRecords, (Records{"W01:S:", "W82:N", "W83:N", "W84:N"}));
  // A row without elements gets no filler.
  ResetWebLine();
  Act(EndWebRow, "");
  EXPECT_TRUE(gWebLineRecords->empty());
  EXPECT_EQ(gWebElementCount, 5);
}

// Twenty rows of a button plus one filler use 40 numbers. The writer still accepts the next
// pbutton, and only EndWebRow raises the error.
TEST_F(ElementRecords, FortyNumbersPerPage) {
  gWebColumnCount = 2;
  for (int row = 0; row < 20; ++row) {
    ResetWebLine();
    Act(WriteButtonRecord, "button");
    Act(EndWebRow, "");
  }
  EXPECT_EQ(gWebElementCount, 40);
  ResetWebLine();
  Act(WritePButtonRecord, "pbutton");
  NMeldungen::CSyntaxError e = SyntaxErrorOf([] { Act(EndWebRow, ""); });
  EXPECT_EQ(e.code, kExitWebTooManyElements);
  EXPECT_EQ(e.text, "Maximal 40 Elemente bei Nutzung des eingebauten WebInterfaces m\xF6glich");
}

// With two columns, a line after another element is refused by the line writer itself. An element
// after a line, header or footer is only caught at the end of the row.
TEST_F(ElementRecords, LineMustStandAlone) {
  gWebColumnCount = 2;
  // An element before the line: the line writer rejects it.
  Act(WriteButtonRecord, "button");
  NMeldungen::CSyntaxError before = SyntaxErrorOf([] { Act(WriteLineRecord, "line"); });
  EXPECT_EQ(before.code, kExitWebStatementNotAtLineStart);
  EXPECT_EQ(before.text, "Anweisung nur am Anfang der Zeile");
  // An element after a line, header or footer: the end of the row rejects it.
  for (web_test::Action standAlone : {WriteLineRecord, WriteHeaderRecord, WriteFooterRecord}) {
    ResetWebLine();
    Act(standAlone, "keyword");
    // With two columns this row is only half full, yet no filler follows the stand-alone record.
    Act(EndWebRow, "");  // alone on its row: accepted, no filler
    ResetWebLine();
    Act(standAlone, "keyword");
    Act(WriteButtonRecord, "button");
    NMeldungen::CSyntaxError after = SyntaxErrorOf([] { Act(EndWebRow, ""); });
    EXPECT_EQ(after.code, kExitWebTrailingCharacters);
    EXPECT_EQ(after.text, "Keine weiteren Zeichen/Anweisungen erlaubt (Leerzeichen beachten).");
  }
}

// No EndWebRow is called here, so the forty-number check never runs. The 256th none on one line is
// refused by the writer, and its keyword is named in the message.
TEST_F(ElementRecords, PerLineQuotaOf255) {
  for (int i = 0; i < 255; ++i) Act(WriteNoneRecord, "none");
  NMeldungen::CSyntaxError e = SyntaxErrorOf([] { Act(WriteNoneRecord, "none"); });
  EXPECT_EQ(e.code, kExitWebTooManyElements);
  EXPECT_EQ(e.text, "Maximalanzahl Elemente bei Nutzung des eingebauten WebInterfaces \xFC" "berschritten f\xFCr none");
  // The next line starts with a full quota; page variants are not counted.
  ResetWebLine();
  Act(WriteNoneRecord, "none");
  // Three hundred page buttons on one line raise nothing, which shows they do not use up the
  // line's quota.
  for (int i = 0; i < 300; ++i) Act(WritePButtonRecord, "pbutton");
}

// ResetWebLine runs before every pair, yet the forty-first eslider is still refused, so this count
// survives a new line. Forty pesliders were also written along the way.
TEST_F(ElementRecords, ESliderQuotaCountsOverTheWholeRun) {
  for (int i = 0; i < 40; ++i) {
    ResetWebLine();
    Act(WriteESliderRecord, "eslider");
    Act(WritePESliderRecord, "peslider");
  }
  ResetWebLine();
  NMeldungen::CSyntaxError e = SyntaxErrorOf([] { Act(WriteESliderRecord, "eslider"); });
  EXPECT_EQ(e.code, kExitWebTooManyElements);
  EXPECT_EQ(e.text, "Maximalanzahl Elemente bei Nutzung des eingebauten WebInterfaces \xFC" "berschritten f\xFCr eslider");
}

// The slider, eslider and link flags describe the element just written.
TEST_F(ElementRecords, FlagsDescribeTheCurrentElement) {
  // The flags expected after the writer has run, whatever element came before it.
  struct SFlagCase {
    web_test::Action writer;
    bool pageVariant, slider, eslider, link;
  };
  const SFlagCase cases[] = {
      {WriteSliderRecord, false, true, false, false},  {WritePSliderRecord, true, true, false, false},
      {WriteESliderRecord, false, false, true, false}, {WritePESliderRecord, true, false, true, false},
      {WriteLinkRecord, true, false, false, true},     {WritePLinkRecord, true, false, false, true},
      {WriteButtonRecord, false, false, false, false}, {WritePShifterRecord, true, false, false, false},
      {WriteNoneRecord, true, false, false, false},
  };
  // All 81 ordered pairs are run, so each writer must set every flag itself and not inherit one
  // from the element before. Note that link, like plink and none, sets the page-variant flag.
  for (const SFlagCase& previous : cases) {
    for (const SFlagCase& c : cases) {
      ResetWebServerState();
      ResetWebLine();
      Act(previous.writer, "k");
      Act(c.writer, "k");
      EXPECT_EQ(gWebPageVariant, c.pageVariant);
      EXPECT_EQ(gWebSliderElement, c.slider);
      EXPECT_EQ(gWebESliderElement, c.eslider);
      EXPECT_EQ(gWebLinkElement, c.link);
    }
  }
  // frame and line leave the page-variant flag as it was.
  Act(WritePButtonRecord, "pbutton");
  Act(WriteFrameRecord, "frame");
  EXPECT_TRUE(gWebPageVariant);
  // The line has to start its row, so the line is reset first. After the line writer, gWebLineOnly
  // is 1.
  ResetWebLine();
  Act(WriteLineRecord, "line");
  EXPECT_FALSE(gWebPageVariant);
  EXPECT_EQ(gWebLineOnly, 1);
}

// A value left on the row and a button before the plink do not survive the plink's writer.
TEST_F(ElementRecords, PLinkStartsWithNoRowValues) {
  gWebRowValues->push_back("05");
  Act(WriteButtonRecord, "button");
  Act(WritePLinkRecord, "plink");
  EXPECT_TRUE(gWebRowValues->empty());
}

// The width-2 pslider fills both columns. EndWebRow clears the slider flag, the page-variant flag
// and the row values, but the row width stays at 2.
TEST_F(ElementRecords, EndOfRowClearsRowState) {
  gWebColumnCount = 2;
  Act(WritePSliderRecord, "pslider");
  gWebRowValues->push_back("01");
  Act(EndWebRow, "");
  EXPECT_FALSE(gWebSliderElement);
  EXPECT_FALSE(gWebPageVariant);
  EXPECT_TRUE(gWebRowValues->empty());
  EXPECT_EQ(gWebRowWidth, 2u);
}

}  // namespace
