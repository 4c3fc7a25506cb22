// Helpers of the back-end tests: run a piece of code with standard output
// captured and the process exits turned into an exception.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/output_file.h"
#include "core/settings.h"
#include "exit_capture.h"

namespace backend_test {

using exit_capture::SRun;

// Runs `body` with std::cout captured; an error exit ends it with its status.
inline SRun Capture(const std::function<void()>& body) { return exit_capture::RunUntilExit(body); }

// Fresh settings and German messages for every test.
inline void ResetGlobals() {
  gSettings = SSettings();
  gSettings.programName = "Kelcomp";
  gSettings.versionText = "v2.312 (Windows Win32 Version)";
  gCatalog = NMeldungen::CKatalog();
  ForgetInputFiles();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The names in `dir`, sorted, joined by blanks.
inline std::string ListDir(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  std::string all;
  for (const std::string& n : names) all += (all.empty() ? "" : " ") + n;
  return all;
}

// A new empty directory, with a trailing slash.
inline std::string MakeTempDir() {
  std::string pattern = ::testing::TempDir() + "kelcompXXXXXX";
  char* dir = mkdtemp(&pattern[0]);
  return std::string(dir) + "/";
}

}  // namespace backend_test
