// Kelcomp entry point: the command-line stage, then the compile stage.
#include <exception>
#include <iostream>

#include "core/error_exits.h"
#include "driver/command_line.h"
#include "driver/compile_pipeline.h"
#include "driver/program_heap.h"

int main(int argc, char** argv) {
  PrepareProgramHeap();
  // A standard exception from anywhere in the run (the option library's
  // errors among them) ends it with status 21.
  try {
    SCommandLine commandLine;
    if (!RunCommandLineStage(argc, argv, commandLine)) return kExitSuccess;
    return RunCompileStage(commandLine);
  } catch (const std::exception& e) {
    std::cout << e.what() << "\n EC:" << kExitStandardException << std::flush;
    return kExitStandardException;
  }
}
