// The command-line stage of Kelcomp: fixed settings, banner, the 24 options,
// the usage answer and the application of every option to the settings.
#pragma once

#include <string>
#include <vector>

#include <boost/program_options.hpp>

// What main keeps from the command line for the compile stage (not part of
// the settings record).
struct SCommandLine {
  std::string configFile;      // --config, empty when absent
  bool configGiven = false;    // --config given, also with an empty name
  bool locationGiven = false;  // --location accepted: [Location] is not read
  bool predefGiven = false;    // --predef: write the predefined-variable list
};

// Runs the whole command-line stage. Returns false when the usage was
// answered (main ends with 0), true when the compile stage follows. Option
// library errors leave as standard exceptions; rejected values end the
// process through ApplicationError.
bool RunCommandLineStage(int argc, const char* const argv[], SCommandLine& commandLine);

// The pieces of the stage, in the order it runs them.
void SetFixedSettings();
void PrintBanner();
boost::program_options::options_description BuildOptionTable();
boost::program_options::variables_map ParseCommandLine(
    int argc, const char* const argv[], const boost::program_options::options_description& table);
void PrintUsage(bool withOptionTable, const boost::program_options::options_description& table);
void ApplyOptions(const boost::program_options::variables_map& options, SCommandLine& commandLine);

// True for four dot-separated decimal numbers 0..255 (leading zeros allowed).
bool IsDottedAddress(const std::string& text);

// The password --develpassword is compared with: the environment variable
// KELCOMP_DEVELPASSWORD; empty when unset (developer mode then stays off).
std::string ConfiguredDeveloperPassword();
