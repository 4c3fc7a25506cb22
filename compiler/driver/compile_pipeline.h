// The compile stage of Kelcomp: runs the phases in their fixed order and
// decides the exit status.
#pragma once

#include "driver/command_line.h"

// Runs every phase for the given command line; returns main's exit status
// (0 success, 22 no output file). Every other failure ends the process
// inside the phase that meets it.
int RunCompileStage(const SCommandLine& commandLine);
