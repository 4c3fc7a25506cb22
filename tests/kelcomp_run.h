// The built kelcomp run as a user runs it: in a new directory of the test's
// own, with its standard output kept in a file there.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kelcomp_run {

// The whole content of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A new, empty directory below the test's temporary directory; empty when
// none could be made.
inline std::string MakeWorkDirectory(const std::string& stem) {
  std::string pattern = ::testing::TempDir() + stem + "XXXXXX";
  return mkdtemp(&pattern[0]) == nullptr ? std::string() : pattern;
}

// Runs kelcomp with `arguments` in `dir`, its standard output into
// dir/out.txt. The exit status, or -1 when the process did not exit.
inline int RunKelcomp(const std::string& dir, const std::string& arguments) {
  const std::string command = "cd '" + dir + "' && ASAN_OPTIONS=detect_leaks=0 " + KELCOMP_BINARY + " " +
                              arguments + " > out.txt 2>/dev/null < /dev/null";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace kelcomp_run
