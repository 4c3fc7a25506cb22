// Runs a piece of Kelcomp with std::cout captured; an error exit unwinds back
// to the caller through the exit hook instead of ending the test program.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

#include "core/error_exits.h"
#include "core/settings.h"

namespace exit_capture {

struct SExited {
  int status;
};

struct SRun {
  std::string out;
  int status = -1;  // -1: returned normally
};

template <typename Body>
SRun RunUntilExit(Body body) {
  SRun run;
  gSettings.programName = "Kelcomp";  // main sets it before any phase runs
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  SetExitHook([](int status) { throw SExited{status}; });
  try {
    body();
  } catch (const SExited& e) {
    run.status = e.status;
  }
  SetExitHook(nullptr);
  std::cout.rdbuf(old);
  run.out = out.str();
  return run;
}

}  // namespace exit_capture
