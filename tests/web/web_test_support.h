// Helpers for the web-section tests: a fixture with fresh web state, action
// calls on a text, and runs that end the process caught with their output.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "core/error_exits.h"
#include "exit_capture.h"
#include "core/messages.h"
#include "core/settings.h"
#include "web/web_rows.h"
#include "web/web_state.h"

namespace web_test {

using Action = void (*)(const char*, const char*);

inline void Act(Action action, const std::string& text) { action(text.data(), text.data() + text.size()); }

using exit_capture::SExited;
using exit_capture::SRun;
using exit_capture::RunUntilExit;

inline std::string ApplicationErrorFrame(int code, const std::string& message) {
  return "\n \n!! Anwendungsfehler !!\n  " + message + "\n EC:" + std::to_string(code) +
         "\n\n Kelcomp wurde mit Fehler beendet.\n";
}

// The syntax error that `body` throws; fails the test when it throws none.
template <typename Body>
NMeldungen::CSyntaxError SyntaxErrorOf(Body body) {
  try {
    body();
  } catch (const NMeldungen::CSyntaxError& e) {
    return e;
  }
  ADD_FAILURE() << "no syntax error";
  return NMeldungen::CSyntaxError("", 0);
}

class WebStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWebServerState();
    ResetWebLine();
  }
  void TearDown() override { ResetWebServerState(); }
};

}  // namespace web_test
