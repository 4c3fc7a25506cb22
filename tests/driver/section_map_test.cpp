/*
 * Tests how SplitSections maps a configuration text onto named sections and how
 * InsertExpandedMacros grows that map. A header is "[Name]" at column 0, and any line starting
 * with '[' ends the current section, even an unknown one. Each range starts at the line after its
 * header, and gSectionStartLines keeps that index by name. A name defined twice exits with 94.
 * With verbose above 3 the split prints one trace entry per section. InsertExpandedMacros splices
 * lines into [Kelbox] and shifts the origins and start lines that follow.
 */
#include "driver/section_map.h"

#include <gtest/gtest.h>

#include "section_test_support.h"

using section_test::ApplicationErrorFrame;
using section_test::CaptureStdout;
using section_test::Lines;
using section_test::RunWithStdoutOnStderr;
using section_test::SectionTest;
using testing::ExitedWithCode;
using Strings = std::vector<std::string>;

// The match is case-sensitive and the name must close with ']'. Any text may follow the bracket,
// so "[Output]x" counts. A blank or tab before '[' does not.
TEST(SectionHeader, MatchesBracketedNameFromTheFirstColumn) {
  struct Case {
    const char* line;
    const char* name;
    bool header;
  } cases[] = {
      {"[Output]", "Output", true},       {"[Output] // x", "Output", true}, {"[Output]x", "Output", true},
      {" [Output]", "Output", false},     {"[ Output]", "Output", false},    {"[output]", "Output", false},
      {"[kelbox]", "Kelbox", false},      {"[Output", "Output", false},      {"[Outputx]", "Output", false},
      {"[Out]", "Output", false},         {"[", "Output", false},            {"", "Output", false},
      {"\t[Output]", "Output", false},    {"[ETS-ESF]", "ETS-ESF", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSectionHeader(c.line, c.name), c.header) << '"' << c.line << '"';
}

TEST(SectionNames, FollowTheSectionOrder) {
  EXPECT_EQ(SectionName(kSectionEtsEsf), "ETS-ESF");
  EXPECT_EQ(SectionName(kSectionKelbox), "Kelbox");
  EXPECT_EQ(SectionName(kSectionPerformance), "Performance");
  EXPECT_EQ(SectionName(kSectionNtp), "NTP");
}

// Only Output, Kelbox and FTP enter the map. "[Foo]" ends [Output], but as it names no known
// section, "lost" belongs to nowhere. " [Output]" is just a line of [Kelbox]. The header on the
// last line (8) starts an empty range at 9, the text's size.
TEST_F(SectionTest, SplitFindsSectionsAndEndsThemAtAnyBracketLine) {
  Split(Lines({"before",               // 0: no section
               "[Output] // Ausgabe",  // 1
               "out.txt",              // 2
               "[Foo]",                // 3: unknown, ends [Output]
               "lost",                 // 4: no section
               "[Kelbox]",             // 5
               "a=1",                  // 6
               " [Output]",            // 7: no header, a line of [Kelbox]
               "[FTP]"}));             // 8: header on the last line
  // Three sections: Output, Kelbox and FTP.
  EXPECT_EQ(gSectionMap.size(), 3u);
  EXPECT_EQ(SectionLines(kSectionOutput), Strings({"out.txt"}));
  EXPECT_EQ(SectionLines(kSectionKelbox), Strings({"a=1", " [Output]"}));
  EXPECT_EQ(SectionLines(kSectionFtp), Strings());
  // An empty section at the end of the text starts one past the last line, here at 9.
  EXPECT_EQ(FindSection(kSectionFtp)->first, 9u);
  // The start line is the zero-based index of the line after the header: [Output] at 1 gives 2,
  // [Kelbox] at 5 gives 6.
  EXPECT_EQ(gSectionStartLines["Output"], 2);
  EXPECT_EQ(gSectionStartLines["Kelbox"], 6);
  EXPECT_EQ(gSectionStartLines["FTP"], 9);
  EXPECT_EQ(FindSection(kSectionNtp), nullptr);
}

// [NTP] at 0 starts at 1, where [Output] already ends it.
TEST_F(SectionTest, HeaderFollowedByHeaderGivesAnEmptySection) {
  Split(Lines({"[NTP]", "[Output]", "x"}));
  EXPECT_EQ(SectionLines(kSectionNtp), Strings());
  EXPECT_EQ(gSectionStartLines["NTP"], 1);
  EXPECT_EQ(SectionLines(kSectionOutput), Strings({"x"}));
}

TEST_F(SectionTest, EmptyTextHasNoSections) {
  Split({});
  EXPECT_TRUE(gSectionMap.empty());
}

using SectionDeathTest = SectionTest;

TEST_F(SectionDeathTest, SectionDefinedTwiceEndsWith94) {
  // [Output] and [FTP] both twice: [Output] comes first in the name list.
  Strings text = Lines({"[FTP]", "[Output]", "a", "[FTP]", "[Output]", "b"});
  // Only the first duplicate in name order is reported, and the process ends there.
  EXPECT_EXIT(RunWithStdoutOnStderr([&] { Split(text); }), ExitedWithCode(94),
              testing::Eq(ApplicationErrorFrame(94, "Sektion [Output] wurde mehrfach definiert.")));
  // The second header is the very line that ended the first section.
  EXPECT_EXIT(RunWithStdoutOnStderr([&] { Split(Lines({"[Location]", "1", "[Location]", "2"})); }),
              ExitedWithCode(94),
              testing::Eq(ApplicationErrorFrame(94, "Sektion [Location] wurde mehrfach definiert.")));
}

// Only "Section" comes from the English catalog; the rest of the sentence stays German.
TEST_F(SectionDeathTest, SectionDefinedTwiceInEnglishKeepsTheClosingPieceGerman) {
  EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                LoadEnglishCatalog(gCatalog, "usa");
                Split(Lines({"[Output]", "[Output]"}));
              }),
              ExitedWithCode(94),
              testing::Eq(ApplicationErrorFrame(94, "Section [Output] wurde mehrfach definiert.", true)));
}

// Entries come in key order (Kelbox, NTP, Output), not text order. Each shows the first line of
// the section and the line that stopped it. At the end of the text the stop is " End of File",
// with no line break after it, so the next entry follows on the same line.
TEST_F(SectionTest, VerboseTracePrintsEachSectionInKeyOrder) {
  gSettings.verbose = 4;
  std::string out = CaptureStdout([&] { Split(Lines({"[Output]", "x", "[Kelbox]", "a", "[NTP]"})); });
  EXPECT_EQ(out,
            "Section: Kelbox\n Start: >a< Stop: >[NTP]<\n"
            "Section: NTP\n Start: >< Stop: > End of File<"
            "Section: Output\n Start: >x< Stop: >[Kelbox]<\n");
  // At verbose 3 nothing is printed.
  gSettings.verbose = 3;
  EXPECT_EQ(CaptureStdout([&] { Split(Lines({"[Output]", "x"})); }), "");
}

// Three cases return 0 and change nothing: an empty expansion (even with the [Kelbox] header
// last), a text with no [Kelbox] section, and empty lines.
TEST_F(SectionTest, InsertExpandedMacrosDoesNothingWithoutExpansionOrProgramSection) {
  Strings text = Lines({"[Output]", "x", "[Kelbox]"});
  std::vector<SLineOrigin> origins(3, SLineOrigin{0, "cfg"});
  Split(text);
  EXPECT_EQ(InsertExpandedMacros(lines_, {}, origins), 0);  // header last, but nothing to insert
  EXPECT_EQ(lines_, text);

  Split(Lines({"[Output]", "x"}));
  EXPECT_EQ(InsertExpandedMacros(lines_, {"m"}, origins), 0);
  EXPECT_EQ(lines_.size(), 2u);
  EXPECT_EQ(origins.size(), 3u);

  std::vector<std::string> none;
  EXPECT_EQ(InsertExpandedMacros(none, {"m"}, origins), 0);
}

// The expansion goes at the end of [Kelbox], before the next line starting with '[' (index 5).
// [WebServer] and its start line (6 to 8) shift by two, while [Macros] before it stays at 1.
TEST_F(SectionTest, InsertExpandedMacrosGoesBeforeTheNextBracketLine) {
  Split(Lines({"[Macros]", "m1", "[Kelbox] // Programm", "a", "b", "[WebServer]", "w"}));
  std::vector<SLineOrigin> origins;
  for (int i = 0; i < 6; ++i) origins.push_back({i, "cfg"});
  origins.push_back({0, "inc.txt"});
  // A return of 1 means lines were inserted.
  EXPECT_EQ(InsertExpandedMacros(lines_, {"x", "y"}, origins), 1);
  EXPECT_EQ(lines_, Lines({"[Macros]", "m1", "[Kelbox] // Programm", "a", "b", "x", "y", "[WebServer]", "w"}));
  EXPECT_EQ(SectionLines(kSectionKelbox), Lines({"a", "b", "x", "y"}));
  EXPECT_EQ(SectionLines(kSectionWebServer), Lines({"w"}));
  EXPECT_EQ(gSectionStartLines["WebServer"], 8);
  EXPECT_EQ(gSectionStartLines["Macros"], 1);
  ASSERT_EQ(origins.size(), 9u);
  // The line before the insertion keeps its origin, and the inserted lines are numbered -1, -2.
  // They carry the file of the last origin entry, the only one naming inc.txt. The old origin at 5
  // moves to 7.
  EXPECT_EQ(origins[4].line, 4);
  EXPECT_EQ(origins[5].line, -1);
  EXPECT_EQ(origins[5].file, "inc.txt");
  EXPECT_EQ(origins[5].lengthCount, 0);  // no physical line behind an expanded line
  EXPECT_EQ(origins[6].line, -2);
  EXPECT_EQ(origins[6].file, "inc.txt");
  EXPECT_EQ(origins[7].line, 5);
}

// With [Kelbox] as the last section there is no next header, so the expansion goes before its
// final line: "a", "b", "x", "c".
TEST_F(SectionTest, InsertExpandedMacrosGoesBeforeTheLastLineWhenKelboxIsLast) {
  std::vector<SLineOrigin> origins(4, SLineOrigin{1, "cfg"});
  Split(Lines({"[Kelbox]", "a", "b", "c"}));
  EXPECT_EQ(InsertExpandedMacros(lines_, {"x"}, origins), 1);
  EXPECT_EQ(SectionLines(kSectionKelbox), Lines({"a", "b", "x", "c"}));
  EXPECT_EQ(origins[3].line, -1);

  // A final line break leaves an empty last line: the expansion follows every statement.
  origins.assign(3, SLineOrigin{1, "cfg"});
  Split(Lines({"[Kelbox]", "a", ""}));
  EXPECT_EQ(InsertExpandedMacros(lines_, {"x"}, origins), 1);
  EXPECT_EQ(SectionLines(kSectionKelbox), Lines({"a", "x", ""}));
}

// With the [Kelbox] header as the very last line there is no line to insert before, so a non-empty
// expansion exits with 85.
TEST_F(SectionDeathTest, KelboxHeaderOnTheLastLineWithAnExpansionEndsWith85) {
  std::vector<SLineOrigin> origins(2, SLineOrigin{0, "cfg"});
  EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                Split(Lines({"[Output]", "[Kelbox]"}));
                InsertExpandedMacros(lines_, {"x"}, origins);
              }),
              ExitedWithCode(85),
              testing::Eq(ApplicationErrorFrame(
                  85, "Nach der Sektion [Kelbox] muss ein 'Return'-Zeichen eingef\xFC" "gt werden.")));
  EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                LoadEnglishCatalog(gCatalog, "en_gb");
                Split(Lines({"[Kelbox]"}));
                InsertExpandedMacros(lines_, {"x"}, origins);
              }),
              ExitedWithCode(85),
              testing::Eq(ApplicationErrorFrame(85, "After section [Kelbox] a 'return' character is needed.", true)));
}
