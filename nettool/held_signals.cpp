// Signals held while a file is changed in place, and the two signals the
// kernel sends kelnet itself at a write that cannot be done: SIGXFSZ beyond
// the file-size limit, SIGPIPE into a pipe that no one reads any more.
#include "kelnet.h"

#include <unistd.h>

#include <initializer_list>

namespace NKelnet {

namespace {

// What the handler reads and writes: plain data, since a signal handler
// reaches no run state.
struct SWriteSignal {
  int signal;
  struct sigaction before;     // its action before it was caught
  volatile sig_atomic_t came;  // one sent from outside came while held
};
SWriteSignal gWriteSignals[] = {{SIGXFSZ, {}, 0}, {SIGPIPE, {}, 0}};
volatile sig_atomic_t gHolding = 0;  // HoldSignals is in force
bool gWriteSignalsCaught = false;

SWriteSignal& WriteSignal(int signal) { return signal == SIGXFSZ ? gWriteSignals[0] : gWriteSignals[1]; }

// The kernel's own signal carries kelnet's own process id: that write fails
// (EFBIG, EPIPE) as on a full disk, and the signal is dropped. One sent from
// outside waits while the signals are held, else acts at once as it would
// have.
void OnWriteSignal(int signal, siginfo_t* info, void*) {
  if (info->si_code == SI_USER && info->si_pid == ::getpid()) return;
  SWriteSignal& caught = WriteSignal(signal);
  if (gHolding) {
    caught.came = 1;
    return;
  }
  RemoveStatusSpare();
  sigaction(signal, &caught.before, nullptr);
  raise(signal);  // acts once the handler returns
}

}  // namespace

void FillHeldSignals(sigset_t& held) {
  sigfillset(&held);
  for (int signal : {SIGKILL, SIGSTOP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&held, signal);
}

void LeaveOutWriteSignals(sigset_t& held) {
  for (const SWriteSignal& caught : gWriteSignals) sigdelset(&held, caught.signal);
}

void CatchWriteSignals() {
  if (gWriteSignalsCaught) return;
  for (SWriteSignal& signal : gWriteSignals) {
    struct sigaction caught = {};
    caught.sa_sigaction = OnWriteSignal;
    // Not restarted: a call that writes a file on kelnet's behalf and stops
    // at the limit with the signal pending (overlayfs copying a file of its
    // lower layer up on open) would otherwise start the copy again, without
    // end; it fails with EINTR instead.
    caught.sa_flags = SA_SIGINFO;
    sigemptyset(&caught.sa_mask);
    sigaction(signal.signal, &caught, &signal.before);
  }
  gWriteSignalsCaught = true;
}

void HoldSignals(SRunState& state) {
  if (state.signalsHeld) return;
  CatchWriteSignals();
  sigset_t held;
  FillHeldSignals(held);
  // Caught instead: the kernel's own must reach the handler at once, or it
  // would end kelnet at the release.
  LeaveOutWriteSignals(held);
  gHolding = 1;
  sigprocmask(SIG_BLOCK, &held, &state.maskBeforeHold);
  state.signalsHeld = true;
}

void ReleaseSignals(SRunState& state) {
  if (!state.signalsHeld) return;
  state.signalsHeld = false;
  gHolding = 0;
  for (SWriteSignal& caught : gWriteSignals) {
    if (!caught.came) continue;
    caught.came = 0;
    sigaction(caught.signal, &caught.before, nullptr);
    raise(caught.signal);
  }
  sigprocmask(SIG_SETMASK, &state.maskBeforeHold, nullptr);
}

}  // namespace NKelnet
