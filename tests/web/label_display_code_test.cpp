// Start-up code of a button without icon and of a plink, from their labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "web/element_graphics_code.h"
#include "web/element_id.h"
#include "web/element_record_writers.h"
#include "web/label_display_code.h"
#include "web/web_records.h"
#include "web/web_value_conversion.h"
#include "web_constants_fixture.h"

namespace {

using web_test::Act;
using web_test::SyntaxErrorOf;
using Texts = std::vector<std::string>;

// The run's report appends " :>", then the offending text, then "<" to this message.
const char kTooLong[] = "Maximale L\xE4nge des eingebauten WebInterfaces: 31 Zeichen";

class LabelDisplayCode : public web_test::WebConstantsTest {
 protected:
  // Writes the button with id 4, then its display code from a label in $ signs.
  static void Button(const std::string& label) {
    Act(WriteButtonRecord, "button");
    Act(AppendElementId, "(4)");
    Act(EmitDisplayCode, label);
  }
  // The order matters: EmitPLinkDisplayCode reads the values that the id, graphics and target-page
  // actions leave on the row.
  static void PLink(const std::string& id, const std::string& icon, const std::string& target,
                    const std::string& label) {
    Act(WritePLinkRecord, "plink");
    Act(AppendElementId, "(" + id + ")");
    Act(EmitElementGraphicsCode, "[" + icon + "]");
    Act(AppendLinkTargetPage, "[" + target + "]");
    Act(EmitPLinkDisplayCode, label);
  }
};

TEST_F(LabelDisplayCode, ButtonWithoutIcon) {
  struct SCase {
    const char* label;
    const char* record;
  };
  // The label text follows the id 04 in the record. An empty label leaves a trailing colon, and 31
  // characters are still accepted.
  const SCase cases[] = {
      {"$Licht$", "W00:S:04:Licht"},
      {"$$", "W00:S:04:"},
      {"$1234567890123456789012345678901$", "W00:S:04:1234567890123456789012345678901"},
  };
  for (const SCase& c : cases) {
    ResetWebServerState();
    ResetWebLine();
    Button(c.label);
    EXPECT_EQ(*gWebLineRecords, Texts{c.record}) << c.label;
    // The start-up line is the same for every label, because the label text does not appear in it.
    EXPECT_EQ(*gWebCodeLines, Texts{"display(4,$ $c14,0,1,0)"}) << c.label;
    // substr(9) drops the nine characters of "W00:S:04:", so the last row value must equal the
    // label as it appears in the record.
    EXPECT_EQ(gWebRowValues->back(), std::string(c.record).substr(9)) << c.label;
  }
}

// The plink takes number 0, so the button is W01. Its start-up line is still the button's own,
// unaffected by the link before it.
TEST_F(LabelDisplayCode, ButtonAfterALinkOnItsRowHasItsPiece) {
  gWebColumnCount = 4;
  PLink("3", "INFO", "2", "$Wohnen$");
  gWebCodeLines->clear();
  Button("$Licht$");
  EXPECT_EQ(gWebLineRecords->back(), "W01:S:04:Licht");
  EXPECT_EQ(*gWebCodeLines, Texts{"display(4,$ $c14,0,1,0)"});
}

// Thirty-two characters, one past the limit, end the run with application error 52 quoting the
// label.
TEST_F(LabelDisplayCode, ButtonLabelOver31EndsTheRun) {
  const std::string label = "$" + std::string(32, 'x') + "$";
  web_test::SRun run = web_test::RunUntilExit([&] { Button(label); });
  EXPECT_EQ(run.status, kExitWebTextTooLong);
  EXPECT_EQ(run.out, web_test::ApplicationErrorFrame(52, kTooLong + std::string(" :>") + label + "<"));
}

TEST_F(LabelDisplayCode, PLinkPieces) {
  struct SCase {
    const char *page, *id, *icon, *target, *label, *record, *piece;
  };
  // In the record, id and target are hex (39 is 27, 12 is 0c, 100 is 64). In pdisplay they are
  // decimal, with the icon's value (INFO 0, EJECT 28, a literal 7), then 1,1, then the page number
  // text.
  const SCase cases[] = {
      {"1", "3", "INFO", "2", "$Wohnen$", "W80:X1:03:02:Wohnen", "pdisplay(3,$Wohnen$,0,1,1,1,2)"},
      {"5", "3", "7", "12", "$x$", "W80:X1:03:0c:x", "pdisplay(3,$x$,7,1,1,5,12)"},
      {"0", "3", "INFO", "2", "$Wohnen$", "W80:X1:03:02:Wohnen", "pdisplay(3,$Wohnen$,0,1,1,0,2)"},
      {"7", "39", "EJECT", "100", "$Ende$", "W80:X1:27:64:Ende", "pdisplay(39,$Ende$,28,1,1,7,100)"},
  };
  for (const SCase& c : cases) {
    ResetWebServerState();
    ResetWebLine();
    *gWebPageNumberText = c.page;
    PLink(c.id, c.icon, c.target, c.label);
    EXPECT_EQ(*gWebLineRecords, Texts{c.record}) << c.piece;
    EXPECT_EQ(*gWebCodeLines, Texts{c.piece});
    // After the display code, four values are on the row.
    EXPECT_EQ(gWebRowValues->size(), 4u);
  }
}

// The plink's writer empties the row values, so the values of elements
// before it on the row are not read.
TEST_F(LabelDisplayCode, PLinkAfterOtherElementsReadsOnlyItsOwnValues) {
  // The button's id 9 and its LIGHT graphics value stay on the row before the plink. The piece
  // still shows id 3 and icon 0.
  gWebColumnCount = 4;
  Act(WriteButtonRecord, "button");
  Act(AppendElementId, "(9)");
  Act(EmitElementGraphicsCode, "[LIGHT]");
  *gWebPageNumberText = "1";
  PLink("3", "INFO", "2", "$Wohnen$");
  EXPECT_EQ(gWebCodeLines->back(), "pdisplay(3,$Wohnen$,0,1,1,1,2)");
}

TEST_F(LabelDisplayCode, PLinkErrors) {
  // An empty label is a syntax error, and no code line is emitted.
  NMeldungen::CSyntaxError empty = SyntaxErrorOf([] { PLink("3", "INFO", "2", "$$"); });
  EXPECT_EQ(empty.code, kExitWebLabelMissing);
  EXPECT_EQ(empty.text, "Beschriftungstext fehlt");
  EXPECT_TRUE(gWebCodeLines->empty());

  ResetWebLine();
  const std::string label(32, 'y');
  web_test::SRun tooLong = web_test::RunUntilExit([&] { PLink("3", "INFO", "2", "$" + label + "$"); });
  EXPECT_EQ(tooLong.status, kExitWebTextTooLong);
  EXPECT_EQ(tooLong.out, web_test::ApplicationErrorFrame(52, kTooLong + std::string(" :>") + label + "<"));

  // Only reachable through a grammar fault: the row does not hold the
  // plink's three values.
  ResetWebLine();
  // The graphics and target actions are skipped here, so the display code finds too few values and
  // the run ends with the internal status.
  Act(WritePLinkRecord, "plink");
  Act(AppendElementId, "(3)");
  web_test::SRun missing = web_test::RunUntilExit([] { Act(EmitPLinkDisplayCode, "$x$"); });
  EXPECT_EQ(missing.status, kExitInternalWebCodeGenerator143);
}

}  // namespace
