// The frame of a run: command line, socket set-up, then the command.
#include "command_table.h"
#include "kelnet.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace NKelnet {

void RunKelnet(SRunState& state, int argc, const char* const* argv) {
  // Before any output: a write beyond the file-size limit, or into a pipe
  // that no one reads, is a failed write.
  CatchWriteSignals();
  state.socket = -1;
  EParseResult parsed = ParseCommandLine(state, argc, argv);
  // An unusable override never falls back to the real broadcast address.
  if (!ReadBroadcastOverride(state)) {
    std::fprintf(stderr, "KELNET_BROADCAST_ADDRESS ist keine IPv4-Adresse: %s\n",
                 std::getenv("KELNET_BROADCAST_ADDRESS"));
    WriteStatusFile(state, eTransferError);
  }
  if (parsed == eParseUsage) PrintUsage(state);

  const SCommandRow* row = FindCommand(state);
  if (row != nullptr && row->rule == eNoNetwork && IsRecognised(state, row)) row->Run(state);

  // A failed set-up must not leave the status of an earlier run standing.
  if (!OpenSocket(state)) WriteStatusFile(state, eTransferError);
  if (!SelectDestination(state)) {
    CloseSocket(state);
    WriteStatusFile(state, eTransferError);
  }
  if (state.broadcast && !PermitBroadcast(state)) {
    CloseSocket(state);
    WriteStatusFile(state, eTransferError);
  }
  if (!SetReceiveTimeout(state, row != nullptr ? row->timeoutMs : kDefaultTimeoutMs)) {
    CloseSocket(state);
    WriteStatusFile(state, eTransferError);
  }
  if (state.localPort != 0 && !BindLocalPort(state)) {
    int error = errno;
    std::printf("Der lokale Port %u konnte nicht vorgegeben werden!\n", unsigned(state.localPort));
    CloseSocket(state);
    EndRun(state, eTransferError, -error);
  }

  if (IsRecognised(state, row)) row->Run(state);
  PrintUsage(state);
}

}  // namespace NKelnet
