// The [WebServer] line grammar: which lines match in full, which actions
// fire on which text (seen through the records they write), and the match
// length and stop point of a line that is not taken whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "parser/symbol_tables.h"
#include "web/web_grammar.h"
#include "web_test_support.h"

namespace {

using Records = std::vector<std::string>;

// Pads with blanks to the field widths that records use: 31 for labels, 2047 for texts.
std::string Padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

class WebGrammar : public web_test::WebStateTest {
 protected:
  void SetUp() override {
    WebStateTest::SetUp();
    ClearSymbolTables();
    (*gByteConstantTexts)["INFO"] = "0";
    (*gFloatConstantTexts)["PI"] = "3.141592653590";
    gWebColumnCount = 0;  // no fillers: the records are the elements' own
  }
  void TearDown() override {
    ClearSymbolTables();
    WebStateTest::TearDown();
  }

  // The text is kept in line_, so the pointers given to ParseWebLine, and match.stop after it
  // returns, point at live storage.
  SWebLineMatch Parse(const std::string& text) {
    line_ = text;
    return ParseWebLine(line_.data(), line_.data() + line_.size());
  }

  std::string line_;
};

struct SLineCase {
  const char* line;
  bool full;
  Records records;
};

TEST_F(WebGrammar, LinesAndTheirRecords) {
  const std::string label31 = ":" + Padded("Temp", 31) + ":04";
  // Keywords are case-insensitive and need no blank between them. // ends the line. An unclosed or
  // leading block comment stops the match, but records written before it stay. Label fields are
  // padded to 31 and frame and link texts to 2047, with outer blanks trimmed. The eslider without
  // a unit, and "5x", stop part-way through after writing what they had.
  const SLineCase cases[] = {
      {"none", true, {"W80:N"}},
      {"nonenone", true, {"W80:N", "W81:N"}},
      {"NoNe   none", true, {"W80:N", "W81:N"}},
      {"none /* c */ none", true, {"W80:N", "W81:N"}},
      {"none // none", true, {"W80:N"}},
      {"none /* open", false, {"W80:N"}},
      {"/* c */ none", false, {}},
      {"", true, {}},
      {"line $Trenner$", true, {"W80:L:Trenner"}},
      {"line", true, {"W80:L"}},
      {"header(1) $ Kopf zeile $", true, {"HDR:0x01:Kopf zeile"}},
      {"footer(2)", true, {"FTR:0x02"}},
      {"design $Blue$", true, {"DSN:0x1"}},
      {"design $$", false, {"DSN:"}},
      {"frame [$ status $]", true, {"W00:F1:" + Padded("status", 2047)}},
      {"dframe[$$$]", true, {"W00:F2:" + Padded("", 2047)}},
      {"frame", false, {"W00:F1"}},
      {"slider(3) [0] $Temp$", true, {"W00:R:03" + label31}},
      {"slider(3)[0]$Temp$$C$", true, {"W00:R:03" + label31 + ":C "}},
      {"eslider(3) [0] (0,100,5) $Temp$", false, {"W00:RE:03:0:100:5" + label31}},
      {"eslider(3) [0] (-10.5, 30, 0.5) $Temp$ $C$", true, {"W00:RE:03:-10.5:30:0.5" + label31 + ":C "}},
      {"eslider(3) [0] (5x,1,2) $T$ $C$", false, {"W00:RE:03:5"}},
      {"mbutton(2) [$Aus$, $Ein$] [0] $Licht$",
       true,
       {"W00:T:02:" + Padded("Aus", 31) + ":03:" + Padded("Ein", 31) + ":03:Licht"}},
      {"button (1)  [0]  $Licht$", true, {"W00:S:01:Licht"}},
      {"BUTTON(1)[0]$Licht$", true, {"W00:S:01:Licht"}},
      {"pbutton(1) $Text$", false, {"W80:S:01"}},
      {"page(1) [$EG$, $Wohnen$]", true, {"PGE:0x01:Wohnen"}},
      {"page(2) [$$, $$]", true, {"PGE:0x02:"}},
      {"link() [0] [$b$] $c$", false, {"W80:X2:"}},
      {"link(4) [0] [$ http://kelbox $] $Box$", true, {"W80:X2:04:" + Padded("http://kelbox", 2047) + ":Box"}},
      {"fastinit", true, {}},
  };
  // ResetWebServerState may change the column count, so it is set to 0 again before each parse.
  for (const SLineCase& c : cases) {
    ResetWebServerState();
    gWebColumnCount = 0;
    const SWebLineMatch match = Parse(c.line);
    EXPECT_TRUE(match.hit) << c.line;
    EXPECT_EQ(match.full, c.full) << c.line;
    EXPECT_EQ(*gWebLineRecords, c.records) << c.line;
  }
}

// A line that is only a comment reaches no EndWebRow. Empty or blank lines, elements and an
// unclosed comment do, so even a line that stops part-way ends its row.
TEST_F(WebGrammar, CommentLinesFireNoAction) {
  // EndWebRow clears the slider flag; a lone comment leaves it alone.
  for (const char* line : {"// none", "  /* none */", "//"}) {
    gWebSliderElement = true;
    EXPECT_TRUE(Parse(line).full) << line;
    EXPECT_TRUE(gWebSliderElement) << line;
  }
  for (const char* line : {"", "   ", "none", "/* open"}) {
    gWebSliderElement = true;
    Parse(line);
    EXPECT_FALSE(gWebSliderElement) << line;
  }
}

// The comment line leaves width 0 and no records, while the element numbers from the earlier line
// are kept.
TEST_F(WebGrammar, EveryLineStartsWithAFreshRow) {
  Parse("none none");
  EXPECT_EQ(gWebRowWidth, 2u);
  Parse("// comment");
  EXPECT_EQ(gWebRowWidth, 0u);
  EXPECT_TRUE(gWebLineRecords->empty());
  EXPECT_EQ(gWebElementCount, 2);  // numbers run on over the page
}

// fastinit is also accepted in mixed case, after an element on the same line.
TEST_F(WebGrammar, FastInitSetsTheRunFlag) {
  EXPECT_TRUE(Parse("none FastInit").full);
  EXPECT_TRUE(gWebFastInit);
}

// The length counts matched characters but not the blanks skipped between tokens. "none" plus
// "none" is 8, not 11. The leading comment counts its 7 characters.
TEST_F(WebGrammar, MatchLengthCountsNoSkippedBlanks) {
  SWebLineMatch match = Parse("none   none  xyz");
  EXPECT_FALSE(match.full);
  EXPECT_EQ(match.length, 8);
  EXPECT_EQ(std::string(match.stop), "xyz");

  match = Parse("");
  EXPECT_TRUE(match.full);
  EXPECT_EQ(match.length, 0);

  match = Parse("   ");
  EXPECT_TRUE(match.full);
  EXPECT_EQ(match.length, 0);

  match = Parse("/* c */ none");
  EXPECT_FALSE(match.full);
  EXPECT_EQ(match.length, 7);
  EXPECT_EQ(std::string(match.stop), "none");
}

// Errors raised by actions leave ParseWebLine as CSyntaxError: an empty id, an unknown design
// name, an empty pbutton label.
TEST_F(WebGrammar, ActionErrorsLeaveTheParse) {
  const NMeldungen::CSyntaxError error = web_test::SyntaxErrorOf([&] { Parse("button() $x$"); });
  EXPECT_EQ(error.code, kExitWebValueUnknown);
  EXPECT_EQ(web_test::SyntaxErrorOf([&] { Parse("design $red$"); }).code, kExitWebDesignMissing);
  EXPECT_EQ(web_test::SyntaxErrorOf([&] { Parse("pbutton(1) [0] $$"); }).code, kExitWebLabelMissing);
}

}  // namespace
