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

struct SRun {
  int status = -1;
  std::string out;      // standard output
  std::string program;  // prog.txt, empty when none was written
};

// Runs kelcomp on a configuration whose [Kelbox] section holds `lines`
// (each ending in a new line) and whose output is prog.txt; with a
// `library`, it is the macro library lib.txt of the configuration.
inline SRun CompileKelbox(const std::string& lines, const std::string& library = std::string()) {
  SRun run;
  const std::string dir = MakeWorkDirectory("kelcomp_kelbox_");
  if (dir.empty()) return run;
  std::ofstream config(dir + "/cfg.txt", std::ios::binary);
  if (!library.empty()) {
    std::ofstream(dir + "/lib.txt", std::ios::binary) << library;
    config << "[MacroLibs]\nlib.txt\n";
  }
  config << "[Kelbox]\n" << lines << "[Output]\nprog.txt\n";
  config.close();
  run.status = RunKelcomp(dir, "--config cfg.txt");
  run.out = ReadFile(dir + "/out.txt");
  run.program = ReadFile(dir + "/prog.txt");
  std::system(("rm -rf '" + dir + "'").c_str());
  return run;
}

// `out` with the place of a message left out: the line number in its
// header ("in Zeile:[5]" reads "in Zeile:[]") and the echo of the source
// line (" >a = 1< in der Datei ...").
inline std::string WithoutMessagePlace(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  std::string kept;
  while (std::getline(lines, line)) {
    if (line.compare(0, 2, " >") == 0 && line.find("< in der Datei \"") != std::string::npos) continue;
    const std::size_t number = line.find("in Zeile:[");
    if (number != std::string::npos) {
      const std::size_t end = line.find(']', number);
      if (end != std::string::npos) line.erase(number + 10, end - number - 10);
    }
    kept += line + "\n";
  }
  return kept;
}

}  // namespace kelcomp_run
