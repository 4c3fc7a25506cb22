// The run-time settings of Kelcomp: one global record, built with its
// defaults before main, filled from the command line and the sections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SSettings {
  SSettings();

  std::string versionText;
  std::string programName;
  int32_t verbose = 0;
  std::string predefinesFile;
  std::string outputFile;
  std::string esfFile;
  std::string addressTableFile;
  std::string assignmentTableFile;
  std::string debugTableFile;
  std::string interface;
  std::string workDir;
  std::string macroOutFile;
  std::string macroFuncOutFile;
  std::string eventLogFile;
  std::vector<std::string> mailConf;
  std::vector<std::string> rs232;
  std::vector<std::string> performance;
  std::vector<std::string> ftp;
  std::vector<std::string> ntp;
  std::vector<int32_t> addressTableSort;
  int32_t sendTimeoutMs = 150;
  double longitude = 11.07;
  double latitude = 49.68;
  bool lanLogging = true;
  int32_t addressTableColumns = 9;
  int32_t maxObjects = 65364;
  bool developerMode = false;
  bool duplicateCheck = true;
};

extern SSettings gSettings;

// The text written after every output record and table line ("\n").
extern std::string gLineEnd;
