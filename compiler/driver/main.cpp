// Kelcomp entry point: the command-line stage, then the compile stage.
#include <exception>
#include <iostream>
#include <new>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/large_stack.h"
#include "driver/command_line.h"
#include "driver/compile_pipeline.h"
#include "driver/program_heap.h"

namespace {

// The end of a run that the memory or the stack it needs could not be had
// for: the message on a line of its own, whatever the output before it
// ended with, then " EC:" and status 21. The text is printed untranslated
// where even the translation finds no memory.
int EndForWantOf(const char* german) {
  std::cout << "\n";
  try {
    std::cout << gCatalog.TranslateDriver(german);
  } catch (const std::bad_alloc&) {
    std::cout << german;
  }
  std::cout << "\n EC:" << kExitStandardException << std::flush;
  return kExitStandardException;
}

}  // namespace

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
    } catch (const std::bad_alloc&) {
      status = EndForWantOf("Speicher ersch\xF6pft");
    } catch (const CStackExhausted&) {
      status = EndForWantOf("Stapelspeicher ersch\xF6pft");
    } catch (const std::exception& e) {
      std::cout << e.what() << "\n EC:" << kExitStandardException << std::flush;
      status = kExitStandardException;
    }
  });
  return status;
}
