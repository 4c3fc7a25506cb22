/*
 * Tests the readers of the single-name sections [Output], [ETS-ESF] and [ShowETSAdresses], and of
 * the list sections [MacroLibs], [Macros] and [WebServer]. Every reader takes its lines whole,
 * with no trimming. The readers differ in which comment lines they skip. A missing section yields
 * an empty name, or 0 with nothing appended.
 */
#include "driver/section_readers.h"

#include <gtest/gtest.h>

#include "section_test_support.h"

using section_test::Lines;
using section_test::SectionTest;
using Strings = std::vector<std::string>;

TEST_F(SectionTest, SingleNameReadersTakeTheFirstContentLineWhole) {
  struct Case {
    Strings section;  // lines after the header
    const char* output;
    const char* showEts;
  } cases[] = {
      {Lines({"// Ausgabe", "out.txt"}), "out.txt", "out.txt"},
      {Lines({"", "out.txt"}), "", ""},
      {Lines({"out.txt  // Programm"}), "out.txt  // Programm", "out.txt  // Programm"},
      {Lines({"/*c*/ a.txt", "b.txt"}), "b.txt", "/*c*/ a.txt"},
      {Lines({" // a.txt"}), " // a.txt", " // a.txt"},
      {Lines({"/* a.txt"}), "/* a.txt", "/* a.txt"},
      {Lines({"//only", "/*c*/"}), "", "/*c*/"},
      {Strings(), "", ""},
  };
  for (const Case& c : cases) {
    Strings text;
    // The same body goes under all three headers in one text, so each reader sees identical lines.
    for (const char* header : {"[Output]", "[ShowETSAdresses]", "[ETS-ESF]"}) {
      text.push_back(header);
      text.insert(text.end(), c.section.begin(), c.section.end());
    }
    text.push_back("[Kelbox]");
    Split(text);
    EXPECT_EQ(ReadSectionOutput(), c.output) << c.section.size();
    EXPECT_EQ(ReadSectionEtsEsf(), c.output);
    EXPECT_EQ(ReadSectionShowEtsAddresses(), c.showEts);
  }
}

TEST_F(SectionTest, MissingSectionsGiveEmptyResults) {
  Split(Lines({"[Kelbox]", "a"}));
  Strings list;
  EXPECT_EQ(ReadSectionOutput(), "");
  EXPECT_EQ(ReadSectionEtsEsf(), "");
  EXPECT_EQ(ReadSectionShowEtsAddresses(), "");
  // For an absent list section these readers return 0 and leave the list untouched.
  EXPECT_EQ(ReadSectionMacroLibs(list), 0);
  EXPECT_EQ(ReadSectionMacros(list), 0);
  EXPECT_EQ(ReadSectionWebServer(list), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(SectionTest, MacroLibsTakesEveryNonCommentLineWhole) {
  // Appends to what the list already holds, skipping comment lines but keeping empty and
  // space-padded names whole. It returns 1.
  Split(Lines({"[MacroLibs]", "lib1.txt", "", "// comment", "/*c*/ lib3", " lib2.txt ", "[Kelbox]"}));
  Strings names{"kept"};
  EXPECT_EQ(ReadSectionMacroLibs(names), 1);
  EXPECT_EQ(names, Lines({"kept", "lib1.txt", "", " lib2.txt "}));

  Split(Lines({"[MacroLibs]", "// a", "//b"}));
  names.clear();
  EXPECT_EQ(ReadSectionMacroLibs(names), 1);
  EXPECT_TRUE(names.empty());
}

TEST_F(SectionTest, MacrosDropsLeadingCommentLinesAndReturnsItsFirstLine) {
  // The result is the index of the line after [Macros] (header at 3, result 4). "//c" is dropped,
  // while "" and "\t//c" stay.
  Split(Lines({"x", "[Kelbox]", "a", "[Macros]", "m(1) // call", "//c", "", "\t//c", "[Output]"}));
  Strings calls;
  EXPECT_EQ(ReadSectionMacros(calls), 4);
  EXPECT_EQ(calls, Lines({"m(1) // call", "", "\t//c"}));
}

// The header on the last line gives 3, the text's size, and no calls.
TEST_F(SectionTest, MacrosHeaderOnTheLastLineStaysInBounds) {
  Split(Lines({"[Kelbox]", "a", "[Macros]"}));
  Strings calls;
  EXPECT_EQ(ReadSectionMacros(calls), 3);
  EXPECT_TRUE(calls.empty());
}

TEST_F(SectionTest, WebServerTakesEveryLineAndEndsAtAnyBracketLine) {
  // Every line is kept, comments and empty lines included, and "[anything" ends the section like
  // any line starting with '['.
  Split(Lines({"[WebServer]", "// page", "", "  page(1)", "/*x*/", "[anything", "lost", "[Kelbox]"}));
  Strings lines;
  EXPECT_EQ(ReadSectionWebServer(lines), 1);
  EXPECT_EQ(lines, Lines({"// page", "", "  page(1)", "/*x*/"}));
}
