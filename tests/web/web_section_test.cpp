// The section driver: mode choice, page slicing, the two passes of a page,
// the closing records of a page, start-up lines and the error reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "parser/symbol_tables.h"
#include "web/web_server_section.h"
#include "web_test_support.h"

namespace {

using Lines = std::vector<std::string>;
using web_test::RunUntilExit;
using web_test::SRun;

// Every report of a failed run ends with this text.
constexpr const char* kEnd = "\n Kelcomp wurde mit Fehler beendet.\n";

class WebSection : public web_test::WebStateTest {
 protected:
  void SetUp() override {
    WebStateTest::SetUp();
    ClearSymbolTables();
    (*gByteConstantTexts)["INFO"] = "0";
    (*gFloatConstantTexts)["PI"] = "3.141592653590";
  }
  void TearDown() override {
    ClearSymbolTables();
    WebStateTest::TearDown();
  }

  // Compiles `section` as lines 10, 11, ... of "w.cfg"; `lines` then holds
  // the start-up lines.
  SRun Compile(const Lines& section) {
    // lines is both the input and the output: after the run it holds one start-up line per page.
    lines = section;
    records.clear();
    origins.clear();
    for (int i = 0; i < 10 + static_cast<int>(section.size()); ++i) origins.push_back({i, "w.cfg", -1, 0});
    return RunUntilExit([&] { CompileWebServerSection(lines, records, origins, lengths, 10); });
  }

  // These members keep their values between Compile calls, and lengths stays empty unless a test
  // sets it.
  Lines lines;
  Lines records;
  std::vector<SLineOrigin> origins;
  PhysicalLineLengths lengths;
};

const std::string kPage1 = "page(1) [$EG$, $Wohnen$]";
const std::string kPage2 = "page(2) [$EG$, $Kochen$]";
const std::string kPage3 = "page(3) [$OG$, $Bad$]";

// The widest row, the frame plus none, is 5 columns. The first row gets 4 fillers, and the last
// gets 3 nones plus 2 fillers, using numbers 0 to 0xb. The frame alone lacks the 0x80 mark. The
// page then closes with LBR giving 5 columns, FTR and the default HDR.
TEST_F(WebSection, WidestRowDecidesTheColumnsAndEarlierRowsAreFilled) {
  const SRun run = Compile({kPage1, "none", "frame [$a$] none", "none none none"});
  EXPECT_EQ(run.status, -1) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(records, (Lines{"GRP:EG", "PGE:0x01:Wohnen", "W80:N", "W81:N", "W82:N", "W83:N", "W84:N",
                            "W05:F1:" + std::string("a") + std::string(2046, ' '), "W86:N", "W87:N", "W88:N",
                            "W89:N", "W8a:N", "W8b:N", "LBR:0x05", "FTR:0x01", "HDR:0x01"}));
  EXPECT_EQ(lines, Lines{""});
}

// One element alone still leads to two columns: one filler, and LBR:0x02.
TEST_F(WebSection, NarrowPagesStillHaveTwoColumns) {
  Compile({kPage1, "none"});
  EXPECT_EQ(records, (Lines{"GRP:EG", "PGE:0x01:Wohnen", "W80:N", "W81:N", "LBR:0x02", "FTR:0x01", "HDR:0x01"}));
}

// Four plus four plus three gives 11 columns. Error 60 ends the run before even GRP or PGE is
// written.
TEST_F(WebSection, ElevenColumnsEndTheRunBeforeAnyRecordOfThePage) {
  const SRun run = Compile({kPage1, "none", "frame [$a$] frame [$b$] none none none"});
  EXPECT_EQ(run.status, kExitWebTooManyColumns);
  EXPECT_EQ(run.out, web_test::ApplicationErrorFrame(60, "Maximale Anzahl Spalten des WebInterfaces: 10 Spalten"));
  EXPECT_TRUE(records.empty());
}

TEST_F(WebSection, TheTwentyFirstOneElementRowExceedsFortyNumbers) {
  Lines page{kPage1};
  for (int i = 0; i < 20; ++i) page.push_back("none");
  EXPECT_EQ(Compile(page).status, -1);
  page.push_back("none");
  const SRun run = Compile(page);
  EXPECT_EQ(run.status, kExitLineDoesNotParse);
  EXPECT_EQ(run.out,
            "Syntaxfehler [Webserver] in Zeile:[32] \n >none< in der Datei \"w.cfg\"\n"
            "  Maximal 40 Elemente bei Nutzung des eingebauten WebInterfaces m\xF6glich\n\n ID:4" +
                std::string(kEnd));
}

// A page without elements gets neither fillers nor LBR, FTR or HDR, yet each page still has its
// own empty start-up line.
TEST_F(WebSection, PageWithoutElementsHasNoClosingRecords) {
  Compile({kPage1, "// nothing yet", kPage2, "none"});
  EXPECT_EQ(records, (Lines{"GRP:EG", "PGE:0x01:Wohnen", "PGE:0x02:Kochen", "W80:N", "W81:N", "LBR:0x02",
                            "FTR:0x01", "HDR:0x01"}));
  EXPECT_EQ(lines, (Lines{"", ""}));
}

// Page 1 closes with the default HDR:0x01. Page 2 writes its own header where its line stands, and
// page 3, after a page that had one, gets no default. Every page still closes with FTR.
TEST_F(WebSection, DefaultHeaderOnlyBeforeTheFirstPageThatHasOne) {
  Compile({kPage1, "none", kPage2, "header(1) $Kopf$", "none", kPage3, "none"});
  EXPECT_EQ(records, (Lines{"GRP:EG", "PGE:0x01:Wohnen", "W80:N", "W81:N", "LBR:0x02", "FTR:0x01", "HDR:0x01",
                            "PGE:0x02:Kochen", "HDR:0x01:Kopf", "W80:N", "W81:N", "LBR:0x02", "FTR:0x01",
                            "GRP:OG", "PGE:0x03:Bad", "W80:N", "W81:N", "LBR:0x02", "FTR:0x01"}));
}

// Each page's display calls are joined by ";" inside one systemstart block, in row order. A page
// without any gets "". The pbutton's pdisplay carries page 1, and the button without icon gets "$
// $c14" and 0.
TEST_F(WebSection, OneStartUpLinePerPageInPageOrder) {
  (*gByteConstantTexts)["LIGHT"] = "6";
  (*gByteConstantTexts)["UP"] = "2";
  Compile({kPage1, "shifter(2) [LIGHT] $Licht$ pbutton(3) [UP] $Hoch$", "button(4) $Heizung$", kPage2, "none",
           kPage3, "button(5) [UP] $Auf$"});
  EXPECT_EQ(lines, (Lines{"if systemstart() then display(2,$ $,6,1,0);pdisplay(3,$ $,2,1,0,1);"
                          "display(4,$ $c14,0,1,0) endif",
                          "", "if systemstart() then display(5,$ $,2,1,0) endif"}));
}

// Page 1 had no display code, so its line is "". Once fastinit is seen, no lines are kept for its
// page or any later page.
TEST_F(WebSection, FastInitDropsTheStartUpLinesFromItsPageOn) {
  Compile({kPage1, "none", kPage2, "fastinit", kPage3, "none"});
  EXPECT_EQ(lines, Lines{""});
  EXPECT_TRUE(gWebFastInit);
}

// refused is the line quoted after the error-79 text. An empty refused only requires that the run
// does not end with that status.
TEST_F(WebSection, LinesBeforeTheFirstPage) {
  const std::string frame79 =
      "\n\n !! Die Konfiguration der Webseite beginnt nach der ersten page-Defintion.\n"
      "    Folgendes Kommando bitte hinter die erste Page-Definition setzten:\n  > in der Datei \"w.cfg\"";
  struct SCase {
    Lines section;
    std::string refused;  // empty: accepted
  };
  const SCase cases[] = {
      {{"none", kPage1}, "none"},
      {{"   ", kPage1}, "   "},
      {{"// start", "", "  \t", "  // more", " /* block */ ", "none", kPage1}, "none"},
      {{"// start", "", "  \t", "  // more", " /* block */ ", kPage1, "none"}, ""},
      {{"", kPage1}, ""},
      {{"  PAGES"}, ""},  // selects page mode; the line itself does not parse
  };
  for (const SCase& c : cases) {
    ResetWebServerState();
    const SRun run = Compile(c.section);
    if (c.refused.empty()) {
      EXPECT_NE(run.status, kExitWebBeforeFirstPage) << c.section.front();
    } else {
      EXPECT_EQ(run.status, kExitWebBeforeFirstPage);
      EXPECT_EQ(run.out, "\n \n!! Anwendungsfehler !!\n  " + frame79 + c.refused +
                             "<\n\n EC:79\n" + kEnd);
    }
  }
}

// The position {4} is the match length: only "none", with the leading blanks and the gap before
// xyz not counted.
TEST_F(WebSection, UnparsedLineReport) {
  const SRun run = Compile({kPage1, "  none   xyz  "});
  EXPECT_EQ(run.status, kExitLineDoesNotParse);
  EXPECT_EQ(run.out,
            "Syntaxfehler [Webserver] in Zeile:[12] \n >  none   xyz  < in der Datei \"w.cfg\"\n"
            " G\xFCltig bis Spaltenposition: {4} STOP--> xyz\n\n\n ID:4" +
                std::string(kEnd));
}

TEST_F(WebSection, ReportsNameTheLineAJoinedStatementReaches) {
  // Line 11 of the file was joined from physical lines of 6 and 20
  // characters.
  lengths = {99, 6, 20};
  Lines section{kPage1, "none  xyz"};
  lines = section;
  // Only indexes 10 and 11 are read, so twelve origins are enough.
  origins.assign(12, {0, "w.cfg", -1, 0});
  origins[11] = {11, "w.cfg", 1, 2};
  SRun run = RunUntilExit([&] { CompileWebServerSection(lines, records, origins, lengths, 10); });
  EXPECT_EQ(run.out,
            "Syntaxfehler [Webserver] in Zeile:[12] \n >none  xyz< in der Datei \"w.cfg\"\n"
            " Anweisung erstreckt sich bis zur Zeile: 13\n"
            " G\xFCltig bis Spaltenposition: {4} STOP--> xyz\n\n\n ID:4" +
                std::string(kEnd));

  // The stop lies before the end of the first physical line: no note.
  lines = {kPage1, "none xyz"};
  run = RunUntilExit([&] { CompileWebServerSection(lines, records, origins, lengths, 10); });
  EXPECT_EQ(run.out.find("erstreckt"), std::string::npos);

  // An action error measures the whole line.
  ResetWebServerState();
  // "design $red$" is 12 characters, past the first physical length of 6, so the note appears.
  lines = {kPage1, "design $red$"};
  run = RunUntilExit([&] { CompileWebServerSection(lines, records, origins, lengths, 10); });
  EXPECT_EQ(run.status, kExitLineDoesNotParse);
  EXPECT_EQ(run.out,
            "Syntaxfehler [Webserver] in Zeile:[12] \n >design $red$< in der Datei \"w.cfg\"\n"
            "  Das Design ist nicht vorhanden: => >red<\n Anweisung erstreckt sich bis zur Zeile: 13\n\n ID:4" +
                std::string(kEnd));

  // Lengths that end before the statement does: no note, no read past them.
  ResetWebServerState();
  // The lengths 2 and 2 cover only 4 of the 12 characters, so no note is written.
  lengths = {99, 2, 2};
  lines = {kPage1, "design $red$"};
  run = RunUntilExit([&] { CompileWebServerSection(lines, records, origins, lengths, 10); });
  EXPECT_EQ(run.out.find("erstreckt"), std::string::npos);
}

// A section with no page still writes fillers and closing records, but no GRP or PGE, and prints a
// warning. The run still succeeds.
TEST_F(WebSection, PagelessSectionsWarnWhenTheyWriteRecords) {
  SRun run = Compile({"// old style", "none"});
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out,
            "\n !! ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !! \n"
            " !Warnung: Nutzung des \xE4lteren Webservermodul 1.0 - keine Seite (page) definiert.\n");
  EXPECT_EQ(records, (Lines{"W80:N", "W81:N", "LBR:0x02", "FTR:0x01", "HDR:0x01"}));
  EXPECT_EQ(lines, Lines{""});

  ResetWebServerState();
  // Comment lines and blank lines write nothing, so there is no warning.
  run = Compile({"// comments only", "", "/* x */"});
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(lines, Lines{""});

  ResetWebServerState();
  run = Compile({});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(lines, Lines{""});
}

// Every kind of element after enough others on its row that its number
// takes three hexadecimal digits (from 0x100: element 128 with the row mark,
// 256 without) ends with the forty-elements error, status 4, like any row
// past forty elements: the code generators find the id in the record's
// head, wherever the number ends.
TEST_F(WebSection, ElementsPastTheTwoDigitNumbersEndWithTheFortyElementsError) {
  // Each sample is first compiled alone on its page, so any later failure comes only from the
  // element numbers.
  const std::string samples[] = {
      "button(1) [INFO] $a$",        "button(2) $b$",
      "pbutton(1) [INFO] $a$",       "mbutton(2) [$Aus$, $Ein$] [INFO] $L$",
      "mpbutton(2) [$Aus$, $Ein$] [INFO] $L$",
      "shifter(1) [INFO] $a$",       "pshifter(1) [INFO] $a$",
      "mshifter(1) [$x$] [INFO] $a$", "mpshifter(1) [$x$] [INFO] $a$",
      "slider(3) [INFO] $T$",        "pslider(3) [INFO] $T$",
      "eslider(3) [INFO] (0,100,5) $T$ $C$", "peslider(3) [INFO] (0,100,5) $T$ $C$",
      "chart(1) [$a$,$b$,$c$,$d$]",  "pchart(1) [$a$,$b$,$c$,$d$]",
      "mchart(5) [1,1] ($A$,0)",     "mpchart(5) [1,1] ($A$,0)",
      "link(3) [INFO] [$i$] $x$",    "plink(3) [7] [12] $x$",
      "frame [$a$]",                 "dframe [$a$]",
  };
  for (const std::string& sample : samples) {
    ResetWebServerState();
    ASSERT_EQ(Compile({kPage1, sample}).status, -1) << sample;
    // 127, 128, 254 and 255 leading nones put the two copies' numbers around the boundaries named
    // above. Every case must fail with the forty-elements message.
    for (int before : {127, 128, 254, 255}) {
      std::string row;
      for (int k = 0; k < before; ++k) row += "none ";
      ResetWebServerState();
      const SRun run = Compile({kPage1, row + sample + " " + sample});
      EXPECT_EQ(run.status, kExitLineDoesNotParse) << before << " " << sample << "\n" << run.out;
      EXPECT_NE(run.out.find("Maximal"), std::string::npos) << before << " " << sample << "\n" << run.out;
    }
  }
}

}  // namespace
