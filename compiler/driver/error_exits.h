// The three error exits of Kelcomp; none returns.
#pragma once

#include <string>

#include "driver/exit_codes.h"

[[noreturn]] void ExitWithError(int code);
[[noreturn]] void InternalError(int code);
[[noreturn]] void ApplicationError(int code, const std::string& message);

// Flushes standard output and ends the process with `status`; the one place
// where Kelcomp's process ends other than main's return. Test builds may
// install a hook that unwinds instead (the hook must not return).
[[noreturn]] void EndProcess(int status);
using ExitHook = void (*)(int status);
void SetExitHook(ExitHook hook);
