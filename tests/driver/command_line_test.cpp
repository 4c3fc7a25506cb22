#include "driver/command_line.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/catalog.h"
#include "core/settings.h"

namespace {

// Parses and applies `args` (without the program name) on fresh settings.
SCommandLine Apply(std::vector<const char*> args) {
  gSettings = SSettings();
  gCatalog = NMeldungen::CKatalog();
  SetFixedSettings();
  args.insert(args.begin(), "kelcomp");
  auto table = BuildOptionTable();
  auto options = ParseCommandLine(static_cast<int>(args.size()), args.data(), table);
  SCommandLine commandLine;
  ApplyOptions(options, commandLine);
  return commandLine;
}

class CommandLineTest : public testing::Test {
 protected:
  void TearDown() override {
    gSettings = SSettings();
    gCatalog = NMeldungen::CKatalog();
    unsetenv("KELCOMP_DEVELPASSWORD");
  }
};

TEST_F(CommandLineTest, FixedSettings) {
  Apply({});
  EXPECT_EQ(gSettings.versionText, "v2.312 (Windows Win32 Version)");
  EXPECT_EQ(gSettings.programName, "Kelcomp");
  EXPECT_EQ(gSettings.predefinesFile, "KelcompPredefines.txt");
}

TEST_F(CommandLineTest, TimeoutIsClampedTo0To500) {
  Apply({});
  EXPECT_EQ(gSettings.sendTimeoutMs, 150);
  const std::pair<const char*, int> cases[] = {{"600", 500}, {"500", 500}, {"-5", 0}, {"0", 0}, {"250", 250}};
  for (const auto& [value, stored] : cases) {
    Apply({"--timeout", value});
    EXPECT_EQ(gSettings.sendTimeoutMs, stored) << value;
  }
}

TEST_F(CommandLineTest, SwitchesAndTextOptions) {
  Apply({"--nolog", "--noDupe", "--noLF", "--verbose", "3", "--ntpsync", "7"});
  EXPECT_FALSE(gSettings.lanLogging);
  EXPECT_FALSE(gSettings.duplicateCheck);
  EXPECT_EQ(gLineEnd, "\n");
  EXPECT_EQ(gSettings.verbose, 3);
  EXPECT_EQ(gSettings.ntp, std::vector<std::string>({"7"}));

  Apply({"--verbose", "-1"});
  EXPECT_EQ(gSettings.verbose, -1);
}

TEST_F(CommandLineTest, EveryFileOptionReachesItsField) {
  const struct {
    const char* option;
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
    const char* value = c.field == &SSettings::interface ? "GM" : "name.txt";
    Apply({c.option, value});
    EXPECT_EQ(gSettings.*c.field, value) << c.option;
  }
}

TEST_F(CommandLineTest, ValuesKeptForTheCompileStage) {
  SCommandLine none = Apply({"--nolog"});
  EXPECT_EQ(none.configFile, "");
  EXPECT_FALSE(none.configGiven);
  EXPECT_FALSE(none.locationGiven);
  EXPECT_FALSE(none.predefGiven);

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
  const std::vector<std::vector<const char*>> rejected = {
      {"-c", "x", "-5"}, {"--timeout=5", "-3"}, {"--timeout", "5", "-3"}, {"-s", "3", "-2x"}, {"-l", "1", "-2."},
  };
  for (const auto& args : rejected) {
    EXPECT_THROW(Apply(args), boost::program_options::error) << args.back();
  }
}

TEST_F(CommandLineTest, DeveloperPasswordComesFromTheEnvironmentOnly) {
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
  Apply({"--language", "USA"});
  EXPECT_EQ(gCatalog.language, "usa");
  Apply({"--language", "fr"});
  EXPECT_EQ(gCatalog.language, "");
}

TEST(InterfaceAddress, Syntax) {
  const char* accepted[] = {"192.168.001.010", "0.0.0.0", "255.255.255.255", "0000000000000000000001.2.3.4"};
  for (const char* text : accepted) EXPECT_TRUE(IsDottedAddress(text)) << text;
  const char* rejected[] = {"GM",          "gm",       "192.168.1.256", "192.168.1", "192.168.1.1.1",
                            "192.168.1.1 ", " 1.2.3.4", "1..2.3",        "a.b.c.d",   "",
                            "1.2.3.4.",    "1.2.3.-4", "99999999999999999999.1.1.1"};
  for (const char* text : rejected) EXPECT_FALSE(IsDottedAddress(text)) << text;
}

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

}  // namespace
