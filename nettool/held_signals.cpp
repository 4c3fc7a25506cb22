// Signals held while a file is changed in place, and SIGXFSZ, which the
// kernel sends kelnet itself at a write beyond the file-size limit.
#include "kelnet.h"

#include <unistd.h>

#include <initializer_list>

namespace NKelnet {

namespace {

// What the handler of SIGXFSZ reads and writes: plain flags, since a signal
// handler reaches no run state.
volatile sig_atomic_t gHolding = 0;              // HoldSignals is in force
volatile sig_atomic_t gFileSizeSignalCame = 0;   // one sent from outside came meanwhile
struct sigaction gFileSizeActionBefore;          // SIGXFSZ's action before it was caught
bool gFileSizeCaught = false;

// The kernel's own SIGXFSZ carries kelnet's own process id: that write fails
// with EFBIG, as on a full disk, and the signal is dropped. One sent from
// outside waits while the signals are held, else acts at once as it would
// have.
void OnFileSizeSignal(int, siginfo_t* info, void*) {
  if (info->si_code == SI_USER && info->si_pid == ::getpid()) return;
  if (gHolding) {
    gFileSizeSignalCame = 1;
    return;
  }
  RemoveStatusSpare();
  sigaction(SIGXFSZ, &gFileSizeActionBefore, nullptr);
  raise(SIGXFSZ);  // acts once the handler returns
}

}  // namespace

void FillHeldSignals(sigset_t& held) {
  sigfillset(&held);
  for (int signal : {SIGKILL, SIGSTOP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&held, signal);
}

void CatchFileSizeSignal() {
  if (gFileSizeCaught) return;
  struct sigaction caught = {};
  caught.sa_sigaction = OnFileSizeSignal;
  // Not restarted: a call that writes a file on kelnet's behalf and stops at
  // the limit with the signal pending (overlayfs copying a file of its lower
  // layer up on open) would otherwise start the copy again, without end; it
  // fails with EINTR instead.
  caught.sa_flags = SA_SIGINFO;
  sigemptyset(&caught.sa_mask);
  sigaction(SIGXFSZ, &caught, &gFileSizeActionBefore);
  gFileSizeCaught = true;
}

void HoldSignals(SRunState& state) {
  if (state.signalsHeld) return;
  CatchFileSizeSignal();
  sigset_t held;
  FillHeldSignals(held);
  // Caught instead: the kernel's own must reach the handler at once, or it
  // would end kelnet at the release.
  sigdelset(&held, SIGXFSZ);
  gHolding = 1;
  sigprocmask(SIG_BLOCK, &held, &state.maskBeforeHold);
  state.signalsHeld = true;
}

void ReleaseSignals(SRunState& state) {
  if (!state.signalsHeld) return;
  state.signalsHeld = false;
  gHolding = 0;
  if (gFileSizeSignalCame) {
    gFileSizeSignalCame = 0;
    sigaction(SIGXFSZ, &gFileSizeActionBefore, nullptr);
    raise(SIGXFSZ);
  }
  sigprocmask(SIG_SETMASK, &state.maskBeforeHold, nullptr);
}

}  // namespace NKelnet
