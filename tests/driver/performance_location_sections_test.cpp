/*
 * Checks ReadSectionPerformance and ReadSectionLocation, which read the [Performance] and
 * [Location] sections into gSettings. WithHeader places the section lines between a [Kelbox] and
 * an [Output] section before Split. Readers that reject input end the process, so those cases run
 * as death tests with stdout sent to stderr, comparing the exit code and the application-error
 * frame. Without the section, performance stays 20, 250, 15, 60000 and the location stays at
 * 11.07, 49.68.
 */
#include "driver/performance_location_sections.h"

#include <gtest/gtest.h>

#include "section_test_support.h"

using section_test::ApplicationErrorFrame;
using section_test::CaptureStdout;
using section_test::Lines;
using section_test::RunWithStdoutOnStderr;
using section_test::SectionTest;
using testing::ExitedWithCode;
using Strings = std::vector<std::string>;

namespace {

Strings WithHeader(const char* header, Strings section) {
  Strings text{"[Kelbox]", "a", header};
  text.insert(text.end(), section.begin(), section.end());
  text.push_back("[Output]");
  return text;
}

// In verbose mode this note is printed once for each entry with a leading space or a trailing
// comment: in the verbose test, " 20" and "15 // c" print it, but "250" does not.
const char kNotChecked[] = "\nVariablen mit passenden Datentyp. Bereich wird aber nicht gepr\xFC" "ft.\n";

}  // namespace

TEST_F(SectionTest, PerformanceWithoutSectionKeepsTheDefaults) {
  Split(Lines({"[Kelbox]", "a"}));
  ReadSectionPerformance();
  EXPECT_EQ(gSettings.performance, Lines({"20", "250", "15", "60000"}));
}

TEST_F(SectionTest, PerformanceEntriesAreFollowedBy95000) {
  struct Case {
    Strings section;
    Strings list;
  } cases[] = {
      {Lines({"10", "300", "5"}), Lines({"10", "300", "5", "95000"})},
      {Lines({"// x", "10", "", "300", "/*c*/", "5", "40000"}), Lines({"10", "300", "5", "40000", "95000"})},
      {Lines({"1", "20", "1", "32000"}), Lines({"1", "20", "1", "32000", "95000"})},
      {Lines({"50", "4000", "30", "500000"}), Lines({"50", "4000", "30", "500000", "95000"})},
      {Lines({" 20", "250 // ms", "15"}), Lines({" 20", "250 // ms", "15", "95000"})},
      {Lines({"\t", " //x", "99999999999"}), Lines({"\t", " //x", "99999999999", "95000"})},
  };
  for (const Case& c : cases) {
    Reset();
    Split(WithHeader("[Performance]", c.section));
    EXPECT_EQ(CaptureStdout(ReadSectionPerformance), "");
    EXPECT_EQ(gSettings.performance, c.list);
  }
}

TEST_F(SectionTest, PerformanceNotesUncheckedEntriesInVerboseMode) {
  gSettings.verbose = 3;
  Split(WithHeader("[Performance]", Lines({" 20", "250", "15 // c"})));
  EXPECT_EQ(CaptureStdout(ReadSectionPerformance), std::string(kNotChecked) + kNotChecked);
}

using SectionDeathTest = SectionTest;

// The cases and the accepted edges 1, 20, 1, 32000 and 50, 4000, 30, 500000 give the ranges: 1 to
// 50, 20 to 4000, 1 to 30 and 32000 to 500000. A value below ends with 17, a value above with 16.
TEST_F(SectionDeathTest, PerformanceValueOutOfRangeEndsTheRun) {
  const std::string tooLow = "Vorgabewert zu klein f\xFCr gegebenen Datentyp";
  const std::string tooHigh = "Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp";
  struct Case {
    Strings section;
    int code;
    std::string message;
  } cases[] = {
      {Lines({"0", "250", "15"}), 17, " Sektion [Performance]: " + tooLow + ": >0<"},
      {Lines({"51", "250", "15"}), 16, " Sektion [Performance]: " + tooHigh + ": >51<"},
      {Lines({"20", "19", "15"}), 17, " Sektion [Performance]: " + tooLow + ": >19<"},
      {Lines({"20", "250", "31"}), 16, " Sektion [Performance]: " + tooHigh + ": >31<"},
      {Lines({"20", "250", "15", "31999"}), 17, " Sektion [Performance]: " + tooLow + ": >31999<"},
      {Lines({"20", "250", "15", "500001"}), 16, " Sektion [Performance]: " + tooHigh + ": >500001<"},
      // The range error of an entry comes before the count error.
      {Lines({"0"}), 17, " Sektion [Performance]: " + tooLow + ": >0<"},
  };
  for (const Case& c : cases) {
    Strings text = WithHeader("[Performance]", c.section);
    EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                  Split(text);
                  ReadSectionPerformance();
                }),
                ExitedWithCode(c.code), testing::Eq(ApplicationErrorFrame(c.code, c.message)))
        << c.message;
  }
}

// Two entries, five entries, none at all, or only blank and comment lines all end with 77.
TEST_F(SectionDeathTest, PerformanceCountOtherThanThreeOrFourEndsWith77) {
  const std::string frame =
      ApplicationErrorFrame(77, "\n  Sektion [Performance] hat zu wenig oder zu viele Eintr\xE4ge");
  for (Strings section : {Lines({"20", "250"}), Lines({"20", "250", "15", "60000", "1"}), Strings(),
                          Lines({"", "// x", "/*c*/"})}) {
    Strings text = WithHeader("[Performance]", section);
    EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                  Split(text);
                  ReadSectionPerformance();
                }),
                ExitedWithCode(77), testing::Eq(frame))
        << section.size();
  }
}

TEST_F(SectionDeathTest, PerformanceRangeMessageInEnglish) {
  EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                // The English catalog is loaded inside the death-test child, so only that child's
                // messages change.
                LoadEnglishCatalog(gCatalog, "usa");
                Split(WithHeader("[Performance]", Lines({"51"})));
                ReadSectionPerformance();
              }),
              ExitedWithCode(16),
              testing::Eq(ApplicationErrorFrame(
                  16, " Section [Performance]: Value too large for the given data type: >51<", true)));
}

// The first number is the longitude and the second the latitude; later lines are ignored and blank
// or comment lines are skipped. Forms like .5, -3., 1e1 and +2E-1 parse, and 1e-400 underflows to
// 0 and is accepted.
TEST_F(SectionTest, LocationSetsLongitudeThenLatitude) {
  struct Case {
    Strings section;
    double longitude;
    double latitude;
  } cases[] = {
      {Lines({"11.07", "49.68"}), 11.07, 49.68},
      {Lines({"7", ".5"}), 7, 0.5},
      {Lines({"// lon", "1e1", "", "/*lat*/", "-3.", "no number"}), 10, -3},
      {Lines({"+2E-1", "1", "2"}), 0.2, 1},
      {Lines({"1e308", "-1.7e308"}), 1e308, -1.7e308},
      {Lines({"1e-400", "5"}), 0, 5},
      {Strings(), 11.07, 49.68},
      {Lines({"", "//x", "   "}), 11.07, 49.68},
  };
  for (const Case& c : cases) {
    Reset();
    Split(WithHeader("[Location]", c.section));
    EXPECT_EQ(CaptureStdout(ReadSectionLocation), "");
    EXPECT_DOUBLE_EQ(gSettings.longitude, c.longitude);
    EXPECT_DOUBLE_EQ(gSettings.latitude, c.latitude);
  }
  // Without the section, the longitude keeps its default after Reset.
  Reset();
  Split(Lines({"[Kelbox]", "a"}));
  ReadSectionLocation();
  EXPECT_DOUBLE_EQ(gSettings.longitude, 11.07);
}

TEST_F(SectionDeathTest, LocationLineThatIsNoNumberEndsWith38) {
  // A comma, spaces around the number, an incomplete exponent, a trailing comment, inf, nan and
  // values that overflow a double, such as 1e309, all end with 38; the "// head" line before them
  // is skipped.
  for (const char* line : {"11,07", " 11.07", "11.07 ", "\t", " //x", "1e", ".", "x", "11.07 // lon", "inf", "nan",
                           "1e400", "-1e400", "1e309"}) {
    Strings text = WithHeader("[Location]", Lines({"// head", line, "49.68"}));
    EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                  Split(text);
                  ReadSectionLocation();
                }),
                ExitedWithCode(38),
                testing::Eq(ApplicationErrorFrame(
                    38, std::string("Angabe einer Fliesskommazahl erwartert in [Location]\n in >") + line + "<")))
        << line;
  }
}

TEST_F(SectionDeathTest, LocationWithASingleNumberEndsWith39) {
  // A single number ends with 39, even when blank and comment lines follow it.
  for (Strings section : {Lines({"11.07"}), Lines({"11.07", "", "//x"})}) {
    Strings text = WithHeader("[Location]", section);
    EXPECT_EXIT(RunWithStdoutOnStderr([&] {
                  Split(text);
                  ReadSectionLocation();
                }),
                ExitedWithCode(39),
                testing::Eq(ApplicationErrorFrame(39, "Angabe einer weiteren Fliesskommazahl erwartert in [Location]")));
  }
}
