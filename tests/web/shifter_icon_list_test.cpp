// The icon list of the shifters: icon count, record icons and the display
// icon's start-up line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "web/element_id.h"
#include "web/element_record_writers.h"
#include "web/shifter_icon_list.h"
#include "web/web_text_fields.h"
#include "web/web_value_conversion.h"
#include "web_constants_fixture.h"

namespace {

using web_test::Act;
using web_test::SyntaxErrorOf;
using Texts = std::vector<std::string>;

// Every shifter here has id 5, which is 05 in records and 5 in start-up lines.
class ShifterIconList : public web_test::WebConstantsTest {
 protected:
  static void Shifter(web_test::Action writer, const std::string& icons) {
    Act(writer, "shifter");
    Act(AppendElementId, "(5)");
    Act(EmitShifterGraphicsCode, icons);
  }
};

TEST_F(ShifterIconList, RecordAndStartUpLine) {
  struct SCase {
    web_test::Action writer;
    const char* icons;
    const char* record;
    const char* line;
  };
  // D or E (the m variants), then the icon count. One icon goes only to the display line. With two
  // or four, the last is the display icon; with three, the middle one. Each other icon adds its
  // value and ":1" after the id, in list order. Page variants add the page text 3 to pdisplay;
  // only pshifter's label is "$ $c14". In "[,7, 10 ,]", the empty entries at either end are
  // dropped and the blanks around 10 are trimmed.
  const SCase cases[] = {
      {WriteShifterRecord, "[MINUS,LIGHT,PLUS]", "W00:D3:05:05:1:04:1", "display(5,$ $,6,1,0)"},
      {WriteShifterRecord, "[LIGHT]", "W00:D1:05", "display(5,$ $,6,1,0)"},
      {WriteShifterRecord, "[UP,DOWN]", "W00:D2:05:02:1", "display(5,$ $,3,1,0)"},
      {WriteShifterRecord, "[UP,DOWN,STOP,BLIND]", "W00:D4:05:02:1:03:1:09:1", "display(5,$ $,8,1,0)"},
      {WriteShifterRecord, "[,7, 10 ,]", "W00:D2:05:07:1", "display(5,$ $,10,1,0)"},
      {WriteMShifterRecord, "[MINUS,LIGHT,PLUS]", "W00:E3:05:05:1:04:1", "display(5,$ $,6,1,0)"},
      {WritePShifterRecord, "[LIGHT]", "W80:D1:05", "pdisplay(5,$ $c14,6,1,0,3)"},
      {WritePShifterRecord, "[UP,DOWN]", "W80:D2:05:02:1", "pdisplay(5,$ $c14,3,1,0,3)"},
      {WriteMPShifterRecord, "[MINUS,LIGHT,PLUS]", "W80:E3:05:05:1:04:1", "pdisplay(5,$ $,6,1,0,3)"},
      {WriteMPShifterRecord, "[UP,DOWN,STOP,EJECT]", "W80:E4:05:02:1:03:1:09:1", "pdisplay(5,$ $,28,1,0,3)"},
  };
  for (const SCase& c : cases) {
    ResetWebServerState();
    ResetWebLine();
    *gWebPageNumberText = "3";
    Shifter(c.writer, c.icons);
    EXPECT_EQ(*gWebLineRecords, Texts{c.record}) << c.icons;
    EXPECT_EQ(*gWebCodeLines, Texts{c.line}) << c.icons;
  }
}

// The row holds the id, every icon in list order, including the display icon 06, and the label.
TEST_F(ShifterIconList, RowValuesAndLabel) {
  Shifter(WriteShifterRecord, "[MINUS,LIGHT,PLUS]");
  Act(AppendElementLabel, "$Licht$");
  EXPECT_EQ(*gWebLineRecords, Texts{"W00:D3:05:05:1:04:1:Licht"});
  EXPECT_EQ(*gWebRowValues, (Texts{"05", "05", "06", "04", "Licht"}));
}

// With no page-number text set, pdisplay gets page 0.
TEST_F(ShifterIconList, PageZeroWithoutPageLines) {
  Shifter(WritePShifterRecord, "[LIGHT]");
  EXPECT_EQ(*gWebCodeLines, Texts{"pdisplay(5,$ $c14,6,1,0,0)"});
}

// The plink takes number 0, so the shifter is W01. The code lines hold only the shifter's display.
TEST_F(ShifterIconList, ShifterAfterALinkOnItsRowHasItsLine) {
  gWebColumnCount = 4;
  Act(WritePLinkRecord, "plink");
  Act(AppendElementId, "(3)");
  Shifter(WriteShifterRecord, "[LIGHT]");
  EXPECT_EQ(gWebLineRecords->back(), "W01:D1:05");
  EXPECT_EQ(*gWebCodeLines, Texts{"display(5,$ $,6,1,0)"});
}

TEST_F(ShifterIconList, Errors) {
  struct SCase {
    const char* icons;
    int code;
    const char* text;
    const char* record;  // as left by the failure
  };
  // The record column shows what the failure leaves. Count errors keep the DX placeholder, while
  // lookup errors come after the count is written, with the icons handled so far. Names are quoted
  // in lower case. MYICON and LIGHT2 are defined constants, yet they are reported as missing
  // graphics. No case emits a code line.
  const SCase cases[] = {
      {"[A,B,C,D,E]", kExitWebTooManyArguments, "Zu viele Argumente. => >A,B,C,D,E<", "W00:DX:05"},
      {"[,]", kExitWebTooFewArguments, "Zu wenig Argumente. => >,<", "W00:DX:05"},
      {"[,,]", kExitWebTooFewArguments, "Zu wenig Argumente. => >,,<", "W00:DX:05"},
      {"[ , ]", kExitWebValueUnknown, "Variable unbekannt oder keine konstante Initialisierung ><", "W00:D2:05"},
      {"[light]", kExitWebValueUnknown, "Variable unbekannt oder keine konstante Initialisierung >light<",
       "W00:D1:05"},
      {"[45]", kExitWebValueUnknown, "Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp >45<", "W00:D1:05"},
      {"[MINUS,LIGHT2]", kExitWebElementMissing, "Das Grafik-Element ist nicht vorhanden. => >light2<",
       "W00:D2:05:05:1"},
      {"[ MYICON ]", kExitWebElementMissing, "Das Grafik-Element ist nicht vorhanden. => >myicon<", "W00:D1:05"},
  };
  for (const SCase& c : cases) {
    ResetWebServerState();
    ResetWebLine();
    NMeldungen::CSyntaxError e = SyntaxErrorOf([&] { Shifter(WriteShifterRecord, c.icons); });
    EXPECT_EQ(e.code, c.code) << c.icons;
    EXPECT_EQ(e.text, c.text) << c.icons;
    EXPECT_EQ(*gWebLineRecords, Texts{c.record}) << c.icons;
    EXPECT_TRUE(gWebCodeLines->empty()) << c.icons;
  }
}

}  // namespace
