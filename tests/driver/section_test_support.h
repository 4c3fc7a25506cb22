// Helpers for the section tests: a fixture that splits a configuration text
// into the section map, and stdout capture for runs that end the process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/settings.h"
#include "driver/section_map.h"

namespace section_test {

inline std::ostringstream*& CapturedStdout() {
  static std::ostringstream* stream = nullptr;
  return stream;
}

// Runs `body` with std::cout going to a string; returns what was printed.
template <typename Body>
std::string CaptureStdout(Body body) {
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  body();
  std::cout.rdbuf(old);
  return out.str();
}

// For death tests: runs `body` with std::cout captured; when the process
// ends, the captured bytes are written to stderr, where EXPECT_EXIT can
// compare them exactly.
template <typename Body>
void RunWithStdoutOnStderr(Body body) {
  static std::ostringstream out;
  CapturedStdout() = &out;
  std::cout.rdbuf(out.rdbuf());
  SetExitHook([](int status) {
    std::string text = CapturedStdout()->str();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    _exit(status);
  });
  body();
}

// The application-error frame that ends the process with `code`.
inline std::string ApplicationErrorFrame(int code, const std::string& message, bool english = false) {
  return std::string("\n ") + (english ? "\n!! User Error !!\n" : "\n!! Anwendungsfehler !!\n") + "  " + message +
         "\n EC:" + std::to_string(code) + "\n\n Kelcomp" +
         (english ? " ended with an error" : " wurde mit Fehler beendet.") + "\n";
}

// A list of lines from literals.
inline std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  return std::vector<std::string>(lines.begin(), lines.end());
}

// Holds a configuration text and its section map; every test starts from
// empty maps, default settings and German messages.
class SectionTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    gSectionMap.clear();
    gSectionStartLines.clear();
    gSettings = SSettings();
    gSettings.programName = "Kelcomp";
    gCatalog = NMeldungen::CKatalog();
  }

  // Splits `text` from an empty section map.
  void Split(std::vector<std::string> text) {
    gSectionMap.clear();
    lines_ = std::move(text);
    SplitSections(lines_);
  }

  // The lines of section `section` as copies, or {"<missing>"}.
  std::vector<std::string> SectionLines(ESection section) const {
    const SSectionRange* range = FindSection(section);
    if (!range) return {"<missing>"};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < range->size(); ++i) out.push_back((*range)[i]);
    return out;
  }

  std::vector<std::string> lines_;
};

}  // namespace section_test
