// The icon of buttons, sliders, esliders and links and its start-up code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "web/element_graphics_code.h"
#include "web/element_id.h"
#include "web/element_record_writers.h"
#include "web/web_records.h"
#include "web/web_text_fields.h"
#include "web/web_value_conversion.h"
#include "web_constants_fixture.h"

namespace {

using web_test::Act;
using web_test::SyntaxErrorOf;
using Texts = std::vector<std::string>;

class ElementGraphicsCode : public web_test::WebConstantsTest {};

TEST_F(ElementGraphicsCode, PieceByElementKind) {
  struct SCase {
    web_test::Action writer;
    const char* icons;
    const char* piece;  // "" for none
  };
  // LIGHT gives icon 6, while a number such as 7 passes unchanged. Blanks are trimmed and empty
  // entries skipped, so EJECT gives 28. A second entry is ignored, but a third fails. The p-kinds
  // append the page, here 2, and esliders and links make no piece.
  const SCase cases[] = {
      {WriteButtonRecord, "[LIGHT]", "display(4,$ $,6,1,0)"},
      {WriteButtonRecord, "[7]", "display(4,$ $,7,1,0)"},
      {WriteButtonRecord, "[ LIGHT ]", "display(4,$ $,6,1,0)"},
      {WriteButtonRecord, "[LIGHT,whatever]", "display(4,$ $,6,1,0)"},
      {WriteButtonRecord, "[,EJECT,]", "display(4,$ $,28,1,0)"},
      {WritePButtonRecord, "[LIGHT]", "pdisplay(4,$ $,6,1,0,2)"},
      {WriteSliderRecord, "[LIGHT]", "setslider(4,0,6,0)"},
      {WritePSliderRecord, "[LIGHT]", "setpslider(4,0,6,0,2)"},
      {WriteMButtonRecord, "[SWITCH]", "display(4,$ $,1,1,0)"},
      {WriteMPButtonRecord, "[SWITCH]", "pdisplay(4,$ $,1,1,0,2)"},
      {WriteESliderRecord, "[LIGHT]", ""},
      {WritePESliderRecord, "[LIGHT]", ""},
      {WriteLinkRecord, "[INFO]", ""},
      {WritePLinkRecord, "[INFO]", ""},
  };
  for (const SCase& c : cases) {
    // Both resets give each case element 0 and an empty code list.
    ResetWebServerState();
    ResetWebLine();
    *gWebPageNumberText = "2";
    Act(c.writer, "keyword");
    Act(AppendElementId, "(4)");
    Act(EmitElementGraphicsCode, c.icons);
    EXPECT_EQ(*gWebCodeLines, std::string(c.piece).empty() ? Texts{} : Texts{c.piece}) << c.icons;
    // The row gets the id and the converted icon even when the kind makes no piece.
    EXPECT_EQ(gWebRowValues->size(), 2u) << c.icons;
  }
}

TEST_F(ElementGraphicsCode, ConvertedIconGoesToTheRowAndTheRecordStays) {
  Act(WritePButtonRecord, "pbutton");
  Act(AppendElementId, "(4)");
  Act(EmitElementGraphicsCode, "[LIGHT]");
  // The icon goes only to the row, as 06; the record keeps just the kind and the id.
  EXPECT_EQ(*gWebLineRecords, Texts{"W80:S:04"});
  EXPECT_EQ(*gWebRowValues, (Texts{"04", "06"}));
  // Without a page line the page is 0.
  EXPECT_EQ(*gWebCodeLines, Texts{"pdisplay(4,$ $,6,1,0,0)"});
}

TEST_F(ElementGraphicsCode, IdIsTheThirdFieldOfTheRecord) {
  gWebElementCount = 1;
  Act(WriteMButtonRecord, "mbutton");
  Act(AppendElementId, "(8)");
  // The labels add fields after the id; the piece must still carry id 8.
  Act(AppendListItemLabel, "$Aus$");
  Act(AppendListItemLabel, "$Ein$");
  Act(EmitElementGraphicsCode, "[SWITCH]");
  EXPECT_EQ(*gWebCodeLines, Texts{"display(8,$ $,1,1,0)"});
}

// Each element takes the code of its own kind, whatever stands before it on
// the row.
TEST_F(ElementGraphicsCode, RowNeighboursDoNotChangeThePiece) {
  gWebColumnCount = 6;
  Act(WriteSliderRecord, "slider");
  Act(AppendElementId, "(1)");
  Act(EmitElementGraphicsCode, "[INFO]");
  Act(WriteButtonRecord, "button");
  Act(AppendElementId, "(2)");
  Act(EmitElementGraphicsCode, "[INFO]");
  Act(WriteESliderRecord, "eslider");
  Act(AppendElementId, "(3)");
  Act(EmitElementGraphicsCode, "[INFO]");
  Act(WritePLinkRecord, "plink");
  Act(AppendElementId, "(5)");
  Act(EmitElementGraphicsCode, "[INFO]");
  Act(WriteButtonRecord, "button");
  Act(AppendElementId, "(6)");
  Act(EmitElementGraphicsCode, "[INFO]");
  // Only the slider and the two buttons produce pieces; INFO gives icon 0 in each of them.
  EXPECT_EQ(*gWebCodeLines, (Texts{"setslider(1,0,0,0)", "display(2,$ $,0,1,0)", "display(6,$ $,0,1,0)"}));
}

TEST_F(ElementGraphicsCode, Errors) {
  struct SCase {
    const char* icons;
    int code;
    const char* text;
    bool piece;  // the piece was added before the failure
  };
  // Comma-only lists have no entries. Unknown icon words are quoted trimmed and lower-cased.
  // Lower-case words and numbers too large fail at value conversion and are quoted as written.
  // Three entries fail only after the piece has been added.
  const SCase cases[] = {
      {"[,]", kExitWebTooFewArguments, "Zu wenig Argumente. => >,<", false},
      {"[,,]", kExitWebTooFewArguments, "Zu wenig Argumente. => >,,<", false},
      {"[MYICON]", kExitWebElementMissing, "Das Grafik-Element ist nicht vorhanden. => >myicon<", false},
      {"[ LIGHT2 ]", kExitWebElementMissing, "Das Grafik-Element ist nicht vorhanden. => >light2<", false},
      {"[LIGHT,A,B]", kExitWebTooManyArguments, "Zu viele Argumente.", true},
      {"[light]", kExitWebValueUnknown, "Variable unbekannt oder keine konstante Initialisierung >light<", false},
      {"[45]", kExitWebValueUnknown, "Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp >45<", false},
  };
  for (const SCase& c : cases) {
    ResetWebLine();
    gWebCodeLines->clear();
    Act(WriteButtonRecord, "button");
    Act(AppendElementId, "(4)");
    NMeldungen::CSyntaxError e = SyntaxErrorOf([&] { Act(EmitElementGraphicsCode, c.icons); });
    EXPECT_EQ(e.code, c.code) << c.icons;
    EXPECT_EQ(e.text, c.text) << c.icons;
    // Only the too-many case leaves its piece, since that check comes after the piece is added.
    EXPECT_EQ(gWebCodeLines->size(), c.piece ? 1u : 0u) << c.icons;
  }
}

TEST_F(ElementGraphicsCode, RecordWithoutIdIsAnInternalError) {
  // Opens a record with no id field for the generator to read.
  OpenWebRecord("W00:S");
  // Here the generator ends the process instead of raising a syntax error; RunUntilExit gives its
  // status and output.
  web_test::SRun run = web_test::RunUntilExit([] { Act(EmitElementGraphicsCode, "[LIGHT]"); });
  EXPECT_EQ(run.status, kExitInternalWebCodeGenerator139);
  EXPECT_NE(run.out.find(" EC:139"), std::string::npos);
}

}  // namespace
