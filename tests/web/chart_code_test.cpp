// The label list of chart and pchart and its webchart start-up code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "web/chart_code.h"
#include "web/element_id.h"
#include "web/element_record_writers.h"
#include "web_constants_fixture.h"

namespace {

using web_test::Act;
using web_test::SyntaxErrorOf;
using Texts = std::vector<std::string>;

// Pads a label to the 15-character field width; for example, "Zeit" gets 11 blanks. The label must
// be at most 15 characters long.
std::string Pad(const std::string& label) { return label + std::string(15 - label.size(), ' '); }

class ChartCode : public web_test::WebConstantsTest {
 protected:
  // Starts an element record with the given writer and appends its id in parentheses, which is the
  // state EmitChartCode expects before its label list.
  static void OpenChart(web_test::Action writer, const std::string& id) {
    Act(writer, "chart");
    Act(AppendElementId, "(" + id + ")");
  }
};

TEST_F(ChartCode, FourLabelsAndTheWebchartPiece) {
  OpenChart(WriteChartRecord, "5");
  Act(EmitChartCode, "[$Zeit$,$Wert$,$a$,$b$]");
  // Each padded label is followed by its length: "Zeit" gives 4 and "a" gives 1.
  EXPECT_EQ(*gWebLineRecords,
            Texts{"W00:C:05:" + Pad("Zeit") + ":4:" + Pad("Wert") + ":4:" + Pad("a") + ":1:" + Pad("b") + ":1"});
  // The row holds the id, then the four padded labels.
  EXPECT_EQ(*gWebRowValues, (Texts{"05", Pad("Zeit"), Pad("Wert"), Pad("a"), Pad("b")}));
  // The piece carries the id in decimal, while the record and row hold it as two hex digits, 05.
  EXPECT_EQ(*gWebCodeLines, Texts{"webchart(5,0,$x1$c14,$x2$c14)"});
}

TEST_F(ChartCode, AcceptedLists) {
  struct SCase {
    const char* list;
    const char* fields;  // after the id
  };
  const std::string blanks(15, ' ');
  // Empty entries between commas are skipped, and "$$" gives a blank label of length 0. An inner $
  // stays, so "a$b" has length 3, and a 13-character label gets the length d, which shows the
  // length is written in hex.
  const SCase cases[] = {
      {"[$$,$b$,$c$,$d$]", ":               :0:b              :1:c              :1:d              :1"},
      {"[,$a$,,$b$,$c$,$d$,]", ":a              :1:b              :1:c              :1:d              :1"},
      {"[$a$b$,$ $,$1234567890123$,$d$]",
       ":a$b            :3:               :1:1234567890123  :d:d              :1"},
  };
  for (const SCase& c : cases) {
    // These resets make each case the first element of a fresh line, so every record starts with
    // W00.
    ResetWebLine();
    gWebCodeLines->clear();
    gWebElementCount = 0;
    OpenChart(WriteChartRecord, "12");
    Act(EmitChartCode, c.list);
    // Id 12 shows as 0c in the record but as 12 in the piece.
    EXPECT_EQ(*gWebLineRecords, Texts{std::string("W00:C:0c") + c.fields}) << c.list;
    EXPECT_EQ(*gWebCodeLines, Texts{"webchart(12,0,$x1$c14,$x2$c14)"}) << c.list;
  }
}

TEST_F(ChartCode, PChartGeneratesTheSamePiece) {
  *gWebPageNumberText = "2";
  // With a pchart writer the record starts with W80 instead of W00, yet the piece is the same as
  // for chart.
  OpenChart(WritePChartRecord, "7");
  Act(EmitChartCode, "[$a$,$b$,$c$,$d$]");
  EXPECT_EQ(gWebLineRecords->back().substr(0, 8), "W80:C:07");
  EXPECT_EQ(*gWebCodeLines, Texts{"webchart(7,0,$x1$c14,$x2$c14)"});
}

TEST_F(ChartCode, Errors) {
  // The double blank is part of the message; the expected text must match it exactly.
  const std::string framing = "Beschriftungstext muss  mit $-Zeichen eingerahmt werden. => >";
  const std::string length = "Beschriftung mit max. 16 Zeichen erlaubt. => >";
  struct SCase {
    const char* list;
    int code;
    std::string text;
    std::size_t labelsWritten;
  };
  // The failing cases are a blank before or after a frame, an unframed label, an unclosed frame
  // and a label of 14 characters (13 still passes). A short list quotes its last label padded, and
  // a long one quotes the fourth. labelsWritten counts the labels stored before the failure.
  const SCase cases[] = {
      {"[$a$, $b$,$c$,$d$]", kExitWebLabelSyntax, framing + " $b$<", 1},
      {"[$a$,$b$,$c$,$d$ ]", kExitWebLabelSyntax, framing + "$d$ <", 3},
      {"[$a$,b,$c$,$d$,$e$]", kExitWebLabelSyntax, framing + "b<", 1},
      {"[$a,b$,$c$,$d$]", kExitWebLabelSyntax, framing + "$a<", 0},
      {"[$,$b$,$c$,$d$]", kExitWebLabelSyntax, framing + "$<", 0},
      {"[$12345678901234$,$b$,$c$,$d$]", kExitWebLabelSyntax, length + "$12345678901234$<", 0},
      {"[$a$,$b$,$c$]", kExitWebTooFewArguments, "Zu wenig Argumente. => >" + Pad("c") + "<", 3},
      {"[,]", kExitWebTooFewArguments, "Zu wenig Argumente. => >,<", 0},
      {"[$a$,$b$,$c$,$d$,x]", kExitWebTooManyArguments, "Zu viele Argumente. => >" + Pad("d") + "<", 4},
  };
  for (const SCase& c : cases) {
    ResetWebLine();
    gWebCodeLines->clear();
    gWebElementCount = 0;
    OpenChart(WriteChartRecord, "5");
    NMeldungen::CSyntaxError e = SyntaxErrorOf([&] { Act(EmitChartCode, c.list); });
    EXPECT_EQ(e.code, c.code) << c.list;
    EXPECT_EQ(e.text, c.text) << c.list;
    // The labels before the failure are written; no piece is generated.
    EXPECT_EQ(gWebRowValues->size(), 1 + c.labelsWritten) << c.list;
    EXPECT_TRUE(gWebCodeLines->empty()) << c.list;
  }
}

}  // namespace
