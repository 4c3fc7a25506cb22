// Signals held while a file is changed in place.
#include "kelnet.h"

#include <initializer_list>

namespace NKelnet {

void FillHeldSignals(sigset_t& held) {
  sigfillset(&held);
  for (int signal : {SIGKILL, SIGSTOP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&held, signal);
}

void HoldSignals(SRunState& state) {
  if (state.signalsHeld) return;
  sigset_t held;
  FillHeldSignals(held);
  sigdelset(&held, SIGXFSZ);  // ignored instead: a held one would act at the release
  sigprocmask(SIG_BLOCK, &held, &state.maskBeforeHold);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &state.fileSizeActionBeforeHold);
  state.signalsHeld = true;
}

void ReleaseSignals(SRunState& state) {
  if (!state.signalsHeld) return;
  state.signalsHeld = false;
  sigaction(SIGXFSZ, &state.fileSizeActionBeforeHold, nullptr);
  sigprocmask(SIG_SETMASK, &state.maskBeforeHold, nullptr);
}

}  // namespace NKelnet
