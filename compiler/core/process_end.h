// The end of Kelcomp's process: the one place where it ends other than
// main's return.
#pragma once

// Flushes standard output and ends the process with `status`. Test builds may
// install a hook that unwinds instead (the hook must not return).
[[noreturn]] void EndProcess(int status);
using ExitHook = void (*)(int status);
void SetExitHook(ExitHook hook);
