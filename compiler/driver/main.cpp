// Kelcomp entry point: the command-line stage, then the compile stage.
#include <exception>
#include <iostream>

#include "core/error_exits.h"
#include "core/large_stack.h"
#include "driver/command_line.h"
#include "driver/compile_pipeline.h"
#include "driver/program_heap.h"

int main(int argc, char** argv) {
  PrepareProgramHeap();
  // The run takes the large stack, which the parser's deepest attempts and
  // the walks of nested macro calls need. It stays on the main thread, so
  // its blocks come from the heap prepared above.
  int status = kExitSuccess;
  RunOnLargeStack([&] {
    // A standard exception from anywhere in the run (the option library's
    // errors among them) ends it with status 21.
    try {
      SCommandLine commandLine;
      if (!RunCommandLineStage(argc, argv, commandLine)) return;
      status = RunCompileStage(commandLine);
    } catch (const std::exception& e) {
      std::cout << e.what() << "\n EC:" << kExitStandardException << std::flush;
      status = kExitStandardException;
    }
  });
  return status;
}
