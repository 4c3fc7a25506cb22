// Kelcomp entry point: the command-line stage, then the compile stage.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/large_stack.h"
#include "core/output_file.h"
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

// The SIGXFSZ the kernel sends a process that writes past its file-size
// limit (`ulimit -f`) would end the run without a word and leave the
// temporary files behind. Dropped, it only makes that write fail, which ends
// the run with status 8 like a full disk. The kernel's own carries this
// process's id as its sender; one sent from outside acts as it always did
// (ignored where the caller ignores it, as then the kernel's is too).
void OnFileSizeSignal(int signal, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) return;
  EndBySignalRemovingTempFiles(signal);
}

void DropOwnFileSizeSignals() {
  struct sigaction before {};
  if (sigaction(SIGXFSZ, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_sigaction = OnFileSizeSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGXFSZ, &action, nullptr);
}

// The language tables, the signature table and the message catalogue are
// built before main. Under an address-space limit just too small for them
// an allocation there fails, or the exception it throws cannot be made,
// and with no handler yet the run would end with SIGABRT. Until main
// begins, such an end is the want of memory it is: the message and status
// 21, as main gives it later (German, the catalogue's default).
std::terminate_handler gTerminateBeforeStart = nullptr;

[[noreturn]] void EndStartForWantOfMemory() {
  bool wantOfMemory = true;
  if (const std::exception_ptr thrown = std::current_exception()) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
    } catch (...) {
      wantOfMemory = false;
    }
  }
  if (!wantOfMemory) {
    if (gTerminateBeforeStart != nullptr) gTerminateBeforeStart();
    std::abort();
  }
  static const char kMessage[] = "\nSpeicher ersch\xF6pft\n EC:21";
  const ssize_t written = write(STDOUT_FILENO, kMessage, sizeof kMessage - 1);
  static_cast<void>(written);
  _exit(kExitStandardException);
}

// Before every other initializer of the program.
[[gnu::constructor(101)]] void WatchStartForWantOfMemory() {
  gTerminateBeforeStart = std::set_terminate(EndStartForWantOfMemory);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(gTerminateBeforeStart);
  DropOwnFileSizeSignals();
  RemoveTempFilesAtEndingSignals();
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
