/*
 * Flushes standard output, hands the status to any installed hook, then exits with it.
 */
#include "core/process_end.h"

#include <cstdlib>
#include <iostream>

namespace {
ExitHook gExitHook = nullptr;
}

void SetExitHook(ExitHook hook) { gExitHook = hook; }

void EndProcess(int status) {
  std::cout.flush();
  if (gExitHook) gExitHook(status);
  std::exit(status);
}
