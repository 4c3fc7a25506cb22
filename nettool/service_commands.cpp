// Single-exchange service commands: restart and scene deletion.
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"

#include <cstdio>

namespace NKelnet {

void RunRestart(SRunState& state) {
  const char* address = state.arguments[2];
  PutWord32(state.sendBuffer, eRestart);
  int length = ExchangeOnce(state, 4);
  if (IsWordReply(state, length, eRestartDone)) {
    // restarted: nothing to say
  } else if (IsWordReply(state, length, eBusy) || IsWordReply(state, length, eTimeSyncPhase)) {
    ReportOtherReply(state, length, address);
  } else {
    std::printf("Kelbox %s konnte nicht neu gestartet werden.\n", address);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunDeleteScenes(SRunState& state) {
  PutWord32(state.sendBuffer, eDeleteScenes);
  int length = ExchangeOnce(state, 4);
  if (!IsWordReply(state, length, eDeleteScenesDone)) ReportOtherReply(state, length, state.arguments[2]);
  WriteStatusFile(state, eTransferOk);
}

}  // namespace NKelnet
