/*
 * Tests the command-line stage in the order the program runs it: BuildOptionTable builds the
 * option table, ParseCommandLine reads an argv whose first word is the program name, and
 * ApplyOptions writes the parsed values into the globals gSettings and gCatalog and returns in an
 * SCommandLine what the compile stage still needs. Apply resets both globals and calls
 * SetFixedSettings before parsing, and the fixture resets them again after each test, so no test
 * sees another's options. ParseOutcome stops after parsing and prints what was stored, which the
 * CommandLineShapes tests use to pin how values, negative numbers, option words and "--" are
 * shared out.
 */
#include "driver/command_line.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/catalog.h"
#include "core/settings.h"

namespace {

// Parses and applies `args` (without the program name) on fresh settings.
SCommandLine Apply(std::vector<const char*> args) {
  // Both globals are replaced by fresh objects on each call, so a repeated Apply inside one test
  // starts from the defaults and not from the previous call's options; SetFixedSettings then fills
  // the values that no option sets.
  gSettings = SSettings();
  gCatalog = NMeldungen::CKatalog();
  SetFixedSettings();
  // The parser treats the first word as the program name, so the arguments given here start at the
  // second.
  args.insert(args.begin(), "kelcomp");
  auto table = BuildOptionTable();
  auto options = ParseCommandLine(static_cast<int>(args.size()), args.data(), table);
  SCommandLine commandLine;
  // Apply catches nothing: parse errors reach the caller as boost::program_options::error, and
  // rejected values end the process with the statuses the death test checks.
  ApplyOptions(options, commandLine);
  return commandLine;
}

class CommandLineTest : public testing::Test {
 protected:
  // Resets the globals and removes the password variable after each test, so settings and
  // environment set here do not reach later tests, including those without this fixture.
  void TearDown() override {
    gSettings = SSettings();
    gCatalog = NMeldungen::CKatalog();
    unsetenv("KELCOMP_DEVELPASSWORD");
  }
};

TEST_F(CommandLineTest, FixedSettings) {
  Apply({});
  // These come from SetFixedSettings alone, as no option is given.
  EXPECT_EQ(gSettings.versionText, "v2.312 (Windows Win32 Version)");
  EXPECT_EQ(gSettings.programName, "Kelcomp");
  EXPECT_EQ(gSettings.predefinesFile, "KelcompPredefines.txt");
}

TEST_F(CommandLineTest, TimeoutIsClampedTo0To500) {
  Apply({});
  EXPECT_EQ(gSettings.sendTimeoutMs, 150);
  // Values outside 0 to 500 are clamped to the nearer end and both ends are kept: 600 is stored as
  // 500, -5 as 0.
  const std::pair<const char*, int> cases[] = {{"600", 500}, {"500", 500}, {"-5", 0}, {"0", 0}, {"250", 250}};
  for (const auto& [value, stored] : cases) {
    Apply({"--timeout", value});
    EXPECT_EQ(gSettings.sendTimeoutMs, stored) << value;
  }
}

TEST_F(CommandLineTest, SwitchesAndTextOptions) {
  // --verbose and --ntpsync each take one value; the ntpsync value is stored as text in a vector,
  // and after --noLF the line end is "\n".
  Apply({"--nolog", "--noDupe", "--noLF", "--verbose", "3", "--ntpsync", "7"});
  EXPECT_FALSE(gSettings.lanLogging);
  EXPECT_FALSE(gSettings.duplicateCheck);
  EXPECT_EQ(gLineEnd, "\n");
  EXPECT_EQ(gSettings.verbose, 3);
  EXPECT_EQ(gSettings.ntp, std::vector<std::string>({"7"}));

  // A negative number directly after --verbose is its value and not an option.
  Apply({"--verbose", "-1"});
  EXPECT_EQ(gSettings.verbose, -1);
}

TEST_F(CommandLineTest, EveryFileOptionReachesItsField) {
  const struct {
    const char* option;
    // A pointer to member names the field each option must fill, so one loop checks them all.
    std::string SSettings::*field;
  } cases[] = {
      {"-o", &SSettings::outputFile},          {"-i", &SSettings::esfFile},
      {"-a", &SSettings::addressTableFile},    {"-t", &SSettings::assignmentTableFile},
      {"-d", &SSettings::debugTableFile},      {"-w", &SSettings::workDir},
      {"-m", &SSettings::macroOutFile},        {"--macrofuncout", &SSettings::macroFuncOutFile},
      {"-e", &SSettings::eventLogFile},        {"-f", &SSettings::interface},
      {"--predef", &SSettings::predefinesFile},
  };
  for (const auto& c : cases) {
    // -f accepts only "GM" or a dotted address (the death test shows "gm" exits with 61), so it
    // gets "GM" while every other option takes a file name.
    const char* value = c.field == &SSettings::interface ? "GM" : "name.txt";
    Apply({c.option, value});
    EXPECT_EQ(gSettings.*c.field, value) << c.option;
  }
}

TEST_F(CommandLineTest, ValuesKeptForTheCompileStage) {
  // Without the options the flags stay false and the config name empty, so the compile stage can
  // tell an option not given from one given empty.
  SCommandLine none = Apply({"--nolog"});
  EXPECT_EQ(none.configFile, "");
  EXPECT_FALSE(none.configGiven);
  EXPECT_FALSE(none.locationGiven);
  EXPECT_FALSE(none.predefGiven);

  // -l takes exactly two numbers, longitude first and latitude second, and sets locationGiven;
  // --conf is taken as --config.
  SCommandLine given = Apply({"--conf", "house.cfg", "--predef", "p.txt", "-l", "11.5", "48.1"});
  EXPECT_EQ(given.configFile, "house.cfg");
  EXPECT_TRUE(given.configGiven);
  EXPECT_TRUE(given.predefGiven);
  EXPECT_TRUE(given.locationGiven);
  EXPECT_EQ(gSettings.longitude, 11.5);
  EXPECT_EQ(gSettings.latitude, 48.1);

  // An empty name is given too: the compile stage fails to open it.
  EXPECT_TRUE(Apply({"-c", ""}).configGiven);
}

TEST_F(CommandLineTest, NegativeNumbersAsValues) {
  // Negative numbers after -s or -l are read as further values rather than options, whether the
  // first value follows "=" or a space; a following option such as --nolog ends the run. --tim is
  // taken as --timeout and stores -7, which is then clamped to 0.
  Apply({"-s", "3", "-2"});
  EXPECT_EQ(gSettings.addressTableSort, std::vector<int32_t>({3, -2}));
  Apply({"--sortaddresstable=-1", "-9", "0", "9"});
  EXPECT_EQ(gSettings.addressTableSort, std::vector<int32_t>({-1, -9, 0, 9}));
  Apply({"--sort", "-4", "5", "-6", "--nolog"});
  EXPECT_EQ(gSettings.addressTableSort, std::vector<int32_t>({-4, 5, -6}));
  Apply({"-l", "11.5", "-48.25"});
  EXPECT_EQ(gSettings.longitude, 11.5);
  EXPECT_EQ(gSettings.latitude, -48.25);
  Apply({"--location", "-0.5", "-1"});
  EXPECT_EQ(gSettings.longitude, -0.5);
  EXPECT_EQ(gSettings.latitude, -1.0);
  Apply({"--tim", "-7"});
  EXPECT_EQ(gSettings.sendTimeoutMs, 0);
}

TEST_F(CommandLineTest, NegativeNumbersElsewhereStayOptions) {
  // Only a word that reads as a number of the option's kind counts as a negative value; here each
  // last word is taken as an option and ParseCommandLine throws: -5 and -3 follow options that
  // already hold their one value, and -2x and -2. are not numbers in the accepted form.
  const std::vector<std::vector<const char*>> rejected = {
      {"-c", "x", "-5"}, {"--timeout=5", "-3"}, {"--timeout", "5", "-3"}, {"-s", "3", "-2x"}, {"-l", "1", "-2."},
  };
  for (const auto& args : rejected) {
    EXPECT_THROW(Apply(args), boost::program_options::error) << args.back();
  }
}

TEST_F(CommandLineTest, DeveloperPasswordComesFromTheEnvironmentOnly) {
  // Developer mode needs the environment variable set to a non-empty text and -p given exactly
  // that text: an unset or empty variable never enables it, even with an empty -p, and a change of
  // case or a trailing blank makes the match fail.
  unsetenv("KELCOMP_DEVELPASSWORD");
  Apply({"-p", ""});
  EXPECT_FALSE(gSettings.developerMode);

  setenv("KELCOMP_DEVELPASSWORD", "", 1);
  Apply({"--develpassword", ""});
  EXPECT_FALSE(gSettings.developerMode);

  setenv("KELCOMP_DEVELPASSWORD", "Geheim", 1);
  const std::pair<const char*, bool> cases[] = {{"Geheim", true}, {"geheim", false}, {"Geheim ", false}, {"", false}};
  for (const auto& [value, enabled] : cases) {
    Apply({"-p", value});
    EXPECT_EQ(gSettings.developerMode, enabled) << value;
  }
}

TEST_F(CommandLineTest, LanguageIsLowerCased) {
  // The language name is stored lower-cased; an unknown name such as "fr" leaves the language
  // empty, as in the catalogue test.
  Apply({"--language", "USA"});
  EXPECT_EQ(gCatalog.language, "usa");
  Apply({"--language", "fr"});
  EXPECT_EQ(gCatalog.language, "");
}

TEST(InterfaceAddress, Syntax) {
  // A dotted address is four decimal fields of 0 to 255 separated by single dots with nothing
  // around them; leading zeros are allowed in any number, but a field too large, signs, letters,
  // empty fields and a trailing dot are not.
  const char* accepted[] = {"192.168.001.010", "0.0.0.0", "255.255.255.255", "0000000000000000000001.2.3.4"};
  for (const char* text : accepted) EXPECT_TRUE(IsDottedAddress(text)) << text;
  const char* rejected[] = {"GM",          "gm",       "192.168.1.256", "192.168.1", "192.168.1.1.1",
                            "192.168.1.1 ", " 1.2.3.4", "1..2.3",        "a.b.c.d",   "",
                            "1.2.3.4.",    "1.2.3.-4", "99999999999999999999.1.1.1"};
  for (const char* text : rejected) EXPECT_FALSE(IsDottedAddress(text)) << text;
}

// Exit statuses by option: 61 for an interface that is neither "GM" nor a valid dotted address, 27
// for a sort value of 10 or -10 (values from -9 to 9 pass elsewhere), 25 for a location without
// exactly two numbers.
TEST(CommandLineDeathTest, RejectedValuesEndWithTheirStatus) {
  const struct {
    std::vector<const char*> args;
    int status;
  } cases[] = {
      {{"-f", "gm"}, 61},         {{"-f", "192.168.1.256"}, 61}, {{"-s", "3", "10"}, 27},
      {{"-s", "-10"}, 27},        {{"-l", "11.5"}, 25},           {{"-l", "1", "2", "3"}, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(Apply(c.args), testing::ExitedWithCode(c.status), "") << c.args[1];
  }
}


// What the parse of `args` stores: every option with its values, in name
// order, or the option library's message. Values of a vector option are
// listed one by one, so a value given to the wrong option shows.
std::string ParseOutcome(std::vector<const char*> args) {
  // The program name is prepended as in Apply, but no settings are touched, so this helper needs
  // no fixture.
  args.insert(args.begin(), "kelcomp");
  auto table = BuildOptionTable();
  try {
    auto options = ParseCommandLine(static_cast<int>(args.size()), args.data(), table);
    std::ostringstream out;
    // Options come out in name order because the parsed map is ordered by name, which is why
    // "nolog" prints before "sortaddresstable" whatever their order on the line.
    for (const auto& [name, entry] : options) {
      out << name << "=";
      const boost::any& value = entry.value();
      // The pointer form of boost::any_cast returns null on a type mismatch, so the stored type is
      // found by trying each in turn; a switch such as --nolog shows as '' because it holds an
      // empty string, and any other type prints "?".
      if (const auto* ints = boost::any_cast<std::vector<int>>(&value)) {
        for (size_t i = 0; i < ints->size(); ++i) out << (i ? "," : "") << (*ints)[i];
      } else if (const auto* reals = boost::any_cast<std::vector<double>>(&value)) {
        for (size_t i = 0; i < reals->size(); ++i) out << (i ? "," : "") << (*reals)[i];
      } else if (const auto* number = boost::any_cast<int>(&value)) {
        out << *number;
      } else if (const auto* text = boost::any_cast<std::string>(&value)) {
        out << "'" << *text << "'";
      } else {
        out << "?";
      }
      out << " ";
    }
    return out.str();
  } catch (const boost::program_options::error& e) {
    return std::string("error: ") + e.what();
  }
}

// The table pins the splitting rules: a run of values after -s or -l goes on through negative
// numbers until another option or "--"; plain words after a one-value option are not stored; after
// "--" nothing more is stored, though -c takes "--" itself as its value; numbers are read as
// decimal, so 007 is 7, -08 is -8, -0 is 0 and -1e3 is -1000, while -9999999999 is invalid for an
// int.
TEST(CommandLineShapes, ValuesOfSeveralValueOptions) {
  const struct {
    std::vector<const char*> args;
    const char* outcome;
  } cases[] = {
      {{"-s", "1", "-2", "3"},
         "sortaddresstable=1,-2,3 "},
      {{"-s", "-1", "-2", "-3"},
         "sortaddresstable=-1,-2,-3 "},
      {{"-s", "-1", "2", "-3", "4"},
         "sortaddresstable=-1,2,-3,4 "},
      {{"-s", "0", "-0", "007", "-08"},
         "sortaddresstable=0,0,7,-8 "},
      {{"--sortaddresstable=-1", "-2", "3"},
         "sortaddresstable=-1,-2,3 "},
      {{"--sortaddresstable=5"},
         "sortaddresstable=5 "},
      {{"--sortaddresstable=", "1"},
         "error: the argument for option '--sortaddresstable' should follow immediately after the equal sign"},
      {{"--sort", "-4", "5", "-6", "--nolog"},
         "nolog='' sortaddresstable=-4,5,-6 "},
      {{"-s5", "-6", "7"},
         "sortaddresstable=5,-6,7 "},
      {{"-s-5", "-6"},
         "sortaddresstable=-5,-6 "},
      {{"-s", "1", "-s", "-2", "3"},
         "sortaddresstable=1,-2,3 "},
      {{"-s", "1", "--sortaddresstable", "-2", "-s3", "-4"},
         "sortaddresstable=1,-2,3,-4 "},
      {{"-s", "1", "-2", "--", "-3", "4"},
         "sortaddresstable=1,-2 "},
      {{"--", "-s", "-1", "2"},
         ""},
      {{"-s", "--", "1"},
         "error: the argument ('--') for option '--sortaddresstable' is invalid"},
      {{"-c", "--", "-s", "-1", "-2"},
         "config='--' sortaddresstable=-1,-2 "},
      {{"-c", "--", "-1"},
         "error: unrecognised option '-1'"},
      {{"-s"},
         "error: the required argument for option '--sortaddresstable' is missing"},
      {{"-s", "1", "-s"},
         "error: the required argument for option '--sortaddresstable' is missing"},
      {{"-s", "--nolog"},
         "error: the argument ('--nolog') for option '--sortaddresstable' is invalid"},
      {{"-s", "-c", "x"},
         "error: the required argument for option '--sortaddresstable' is missing"},
      {{"-s", "-x"},
         "error: the argument ('-x') for option '--sortaddresstable' is invalid"},
      {{"-s", "1", "-c", "x", "-2"},
         "error: unrecognised option '-2'"},
      {{"-s", "1", "-c", "x", "2"},
         "config='x' sortaddresstable=1 "},
      {{"-c", "x", "-s", "-1", "-2"},
         "config='x' sortaddresstable=-1,-2 "},
      {{"-s", "-1", "-c"},
         "error: the required argument for option '--config' is missing"},
      {{"-s", "1", "2", "--nolog", "3"},
         "nolog='' sortaddresstable=1,2 "},
      {{"-s", "1", "--nolog", "-3"},
         "error: unrecognised option '-3'"},
      {{"-s", "1", "-", "-2"},
         "error: unrecognised option '-2'"},
      {{"-s", "1", "", "-2"},
         "error: the argument for option '--sortaddresstable' is invalid"},
      {{"-s", "1", "x", "2"},
         "error: the argument ('x') for option '--sortaddresstable' is invalid"},
      {{"-s", "-1.5"},
         "error: the argument ('-1.5') for option '--sortaddresstable' is invalid"},
      {{"-s", "1", "-1.5"},
         "error: the argument ('-1.5') for option '--sortaddresstable' is invalid"},
      {{"-s", "1", "-2x"},
         "error: unrecognised option '-2x'"},
      {{"-s", "1", "-9999999999"},
         "error: the argument ('-9999999999') for option '--sortaddresstable' is invalid"},
      {{"-s", "1", "-2", "--verbose", "-3"},
         "sortaddresstable=1,-2 verbose=-3 "},
      {{"-s", "1", "-2", "-o", "-3", "-4"},
         "error: unrecognised option '-4'"},
      {{"x", "-1"},
         "error: unrecognised option '-1'"},
      {{"-c", "cfg", "x", "y"},
         "config='cfg' "},
      {{"-s", "-1", "-2", "-l", "-3", "4", "-s", "-5"},
         "location=-3,4 sortaddresstable=-1,-2,-5 "},
      {{"-l", "1.5", "-2.5"},
         "location=1.5,-2.5 "},
      {{"-l", "-1.5", "-2.5", "-3.5"},
         "location=-1.5,-2.5,-3.5 "},
      {{"-l", "1", "-2."},
         "error: unrecognised option '-2.'"},
      {{"-l", "1", "-.5"},
         "error: unrecognised option '-.5'"},
      {{"-l", "1", "x"},
         "error: the argument ('x') for option '--location' is invalid"},
      {{"-l"},
         "error: the required argument for option '--location' is missing"},
      {{"-l", "1", "-l", "-2"},
         "location=1,-2 "},
      {{"--location=-1", "-2"},
         "location=-1,-2 "},
      {{"--loc", "-1", "2"},
         "location=-1,2 "},
      {{"--l", "1", "2"},
         "error: option '--l' is ambiguous and matches '--language', and '--location'"},
      {{"-l1", "-2"},
         "location=1,-2 "},
      {{"-sl", "2"},
         "error: the argument ('l') for option '--sortaddresstable' is invalid"},
      {{"-ls", "-2"},
         "error: the argument ('s') for option '--location' is invalid"},
      {{"-l", "1", "2", "-o", "-3", "-4"},
         "error: unrecognised option '-4'"},
      {{"--timeout", "-5"},
         "timeout=-5 "},
      {{"--tim", "-7"},
         "timeout=-7 "},
      {{"--timeout", "5", "-3"},
         "error: unrecognised option '-3'"},
      {{"--timeout=5", "-3"},
         "error: unrecognised option '-3'"},
      {{"-s", "1", "--timeout", "-5", "-6"},
         "error: unrecognised option '-6'"},
      {{"--verbose", "-1", "-2"},
         "error: unrecognised option '-2'"},
      {{"-s", "1", "-2", "--bogus", "-3"},
         "error: unrecognised option '--bogus'"},
      {{"-s", "1", "-2", "--mac", "x"},
         "error: option '--mac' is ambiguous and matches '--macrofuncout', and '--macroout'"},
      {{"-c", "a", "-s", "2", "-c", "b"},
         "error: option '--config' cannot be specified more than once"},
      {{"-s", "-1", "--", "--"},
         "sortaddresstable=-1 "},
      {{"-s", "1", "--", "--", "-2"},
         "sortaddresstable=1 "},
      {{"-c", "x", "--nolog", "-s", "2", "y", "-3"},
         "error: the argument ('y') for option '--sortaddresstable' is invalid"},
      {{},
         ""},
      {{"-s", "1", "2", "3", "-c", "x", "4", "-5"},
         "error: unrecognised option '-5'"},
      {{"-s", "1", "2", "-", "3"},
         "error: the argument ('-') for option '--sortaddresstable' is invalid"},
      {{"-l", "1", "--", "2"},
         "location=1 "},
      {{"-s", "-1", "-l", "2", "-3", "--nolog", "-s", "4", "-5", "--", "-6"},
         "location=2,-3 nolog='' sortaddresstable=-1,4,-5 "},
      {{"--sortaddresstable", "1", "--sortaddresstable=-2", "-3", "--so", "4", "-5"},
         "sortaddresstable=1,-2,-3,4,-5 "},
      {{"-l", "-1e3", "2"},
         "location=-1000,2 "},
      {{"-l", "1", "2e-3", "-3"},
         "location=1,0.002,-3 "},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets around each word make empty words and words with blanks visible in a failure
    // message.
    for (const char* word : c.args) shown += std::string("[") + word + "]";
    EXPECT_EQ(ParseOutcome(c.args), c.outcome) << shown;
  }
}

// An option word never becomes the text value of the option in front of
// it: a long one is a missing value, as the option library makes a short
// one ("-o -d"); a number option refuses it as no number. A forgotten value (an empty variable) no longer names the
// program file "--nolog", nor takes --config away from the compile. Words
// that name no option, or stand after "--", are values as before.
TEST(CommandLineShapes, OptionWordsAreNoValues) {
  // Each case pairs a command line with its exact parse outcome: an option word after a text
  // option is a missing value, a number option reports it as an invalid argument, and unknown
  // option words, a lone "-" or "--", and words joined by "=" or written onto a short option stay
  // values.
  const struct {
    std::vector<const char*> args;
    const char* outcome;
  } cases[] = {
      {{"-o", "-d"}, "error: the required argument for option '--output' is missing"},
      {{"-o", "--nolog"}, "error: the required argument for option '--output' is missing"},
      {{"--output", "--nolog"}, "error: the required argument for option '--output' is missing"},
      {{"--out", "--nolog"}, "error: the required argument for option '--output' is missing"},
      {{"-d", "--config", "house.cfg"}, "error: the required argument for option '--debugtable' is missing"},
      {{"-c", "house.cfg", "-t", "--conf=x"}, "error: the required argument for option '--asignmenttable' is missing"},
      {{"-o", "--mac"}, "error: the required argument for option '--output' is missing"},
      {{"-hd", "--nolog"}, "error: the required argument for option '--debugtable' is missing"},
      {{"-p", "--nolog"}, "error: the required argument for option '--develpassword' is missing"},
      {{"--verbose", "--nolog"}, "error: the argument ('--nolog') for option '--verbose' is invalid"},
      {{"-l", "--location", "1", "2"}, "error: the argument ('--location') for option '--location' is invalid"},
      {{"-o", "--xyz"}, "output='--xyz' "},
      {{"-o", "--=x"}, "output='--=x' "},
      {{"-o", "--"}, "output='--' "},
      {{"-o", "-", "--nolog"}, "nolog='' output='-' "},
      {{"--output=--nolog"}, "output='--nolog' "},
      {{"-o--nolog"}, "output='--nolog' "},
      {{"-p", "-hd", "--nolog"}, "develpassword='-hd' nolog='' "},
      {{"-s", "1", "--nolog"}, "nolog='' sortaddresstable=1 "},
      {{"--", "-o", "--nolog"}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* word : c.args) shown += std::string("[") + word + "]";
    EXPECT_EQ(ParseOutcome(c.args), c.outcome) << shown;
  }
}

// Long runs of values of both signs, split by other options, repeated -s and
// -l and a "--": each value lands in the option in front of it, in order.
TEST(CommandLineShapes, LongRunsOfValuesKeepTheirOrder) {
  std::vector<std::string> words;
  std::vector<int> sorts;
  std::vector<double> location;
  // A fixed seed and a simple linear congruential step make the word list the same on every run;
  // each step yields 15 bits.
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int run = 0; run < 40; ++run) {
    bool sort = next() % 2 == 0;
    // Each run switches between -s and -l, by short or long name, so values of both options are
    // interleaved over repeated options.
    words.push_back(sort ? (next() % 2 ? "-s" : "--sortaddresstable") : (next() % 2 ? "-l" : "--location"));
    // Between 1 and 200 values per run.
    int count = 1 + static_cast<int>(next() % 200);
    for (int i = 0; i < count; ++i) {
      int magnitude = static_cast<int>(next() % 10);
      // A negated zero is written as "0", so every word starting with "-" is a true negative
      // number.
      int value = next() % 2 ? -magnitude : magnitude;
      words.push_back(std::to_string(value) + (sort ? "" : ".5"));
      if (sort) {
        sorts.push_back(value);
      } else {
        // The expected location is the word's value: -3 is written "-3.5" and expected as -3.5, 0
        // is written "0.5" and expected as 0.5.
        location.push_back(value < 0 || words.back()[0] == '-' ? value - 0.5 : value + 0.5);
      }
    }
    // Options that take no value or one, each given once.
    if (run == 10) words.push_back("--nolog");
    // -o takes the next word even when it is a negative number, and the next run's option then
    // starts a new run.
    if (run == 20) words.insert(words.end(), {"-o", "-7"});
    if (run == 30) words.insert(words.end(), {"--timeout", "-2"});
  }
  // Words after "--" are stored in no option, so -3 and 4 do not appear in the expected vectors.
  words.push_back("--");
  words.push_back("-3");
  words.push_back("4");

  std::vector<const char*> args{"kelcomp"};
  for (const std::string& word : words) args.push_back(word.c_str());
  auto table = BuildOptionTable();
  auto options = ParseCommandLine(static_cast<int>(args.size()), args.data(), table);
  // Values given to repeated -s or -l options are gathered into one vector in the order they
  // appear.
  EXPECT_EQ(options["sortaddresstable"].as<std::vector<int>>(), sorts);
  EXPECT_EQ(options["location"].as<std::vector<double>>(), location);
  EXPECT_EQ(options["output"].as<std::string>(), "-7");
  EXPECT_EQ(options["timeout"].as<int>(), -2);
  EXPECT_EQ(options.count("nolog"), 1u);
}

// A long list of values after one option: every value is kept, in order
// (what such a list costs is measured by scripts/bench).
TEST(CommandLineShapes, ManyValuesAreAllKept) {
  // One run of 100000 negative values and one of 200000 non-negative ones, each cycling through
  // magnitudes 0 to 9.
  const struct {
    const char* sign;
    int count;
  } cases[] = {{"-", 100000}, {"", 200000}};
  for (const auto& c : cases) {
    std::vector<std::string> words{"-s"};
    // Value i is i % 10 with the sign prefixed, so "-0" appears and must parse as 0.
    for (int i = 0; i < c.count; ++i) words.push_back(c.sign + std::to_string(i % 10));
    std::vector<const char*> args{"kelcomp"};
    for (const std::string& word : words) args.push_back(word.c_str());
    auto table = BuildOptionTable();
    auto options = ParseCommandLine(static_cast<int>(args.size()), args.data(), table);
    const auto& sorts = options["sortaddresstable"].as<std::vector<int>>();
    ASSERT_EQ(sorts.size(), static_cast<size_t>(c.count));
    // Sampling every 997th value (997 shares no factor with the cycle of 10) plus the last catches
    // a shifted sequence; the size check above catches a dropped value.
    for (int i = 0; i < c.count; i += 997) ASSERT_EQ(sorts[size_t(i)], (*c.sign ? -1 : 1) * (i % 10)) << i;
    EXPECT_EQ(sorts.back(), (*c.sign ? -1 : 1) * ((c.count - 1) % 10));
  }
}

}  // namespace
