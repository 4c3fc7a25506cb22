// Destination address, broadcast override and local port of the run.
#include "command_table.h"
#include "kelnet.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

namespace NKelnet {

namespace {

// The local port word: unsigned decimal cut to 16 bits; 0 or no number means none.
uint16_t ConvertLocalPort(const char* text) {
  return uint16_t(std::strtoul(text, nullptr, 10) & 0xFFFFu);
}

// Address at position addressPosition, local port at portPosition (-1: none).
bool UseKelbox(SRunState& state, int addressPosition, int portPosition) {
  if (!ConvertAddress(state.arguments[addressPosition], state.destination.sin_addr)) return false;
  state.broadcast = false;
  state.localPort = portPosition >= 0 ? ConvertLocalPort(state.arguments[portPosition]) : 0;
  return true;
}

}  // namespace

bool ConvertAddress(const char* text, in_addr& address) {
  return inet_aton(text, &address) != 0;
}

bool ReadBroadcastOverride(SRunState& state) {
  state.broadcastAddress.s_addr = htonl(INADDR_BROADCAST);
  const char* text = std::getenv("KELNET_BROADCAST_ADDRESS");
  if (text == nullptr) return true;
  return ConvertAddress(text, state.broadcastAddress);
}

bool SelectDestination(SRunState& state) {
  std::memset(&state.destination, 0, sizeof state.destination);
  state.destination.sin_family = AF_INET;
  state.destination.sin_port = htons(kKelboxPort);
  state.localPort = 0;

  const SCommandRow* row = FindCommand(state);
  const int n = state.argumentCount;
  if (row != nullptr && row->rule == eToNtpKelbox && n >= 2) {
    // The last word is the address when it holds a dot, else the local port.
    if (std::strchr(state.arguments[n - 1], '.') != nullptr) {
      if (n >= 4 && n <= 13) return UseKelbox(state, n - 1, -1);
    } else if (n >= 5 && n <= 14) {
      return UseKelbox(state, n - 2, n - 1);
    }
  }
  if (row != nullptr && row->rule == eToKelbox) {
    if (n == row->addressPosition + 1) return UseKelbox(state, row->addressPosition, -1);
    if (n == row->addressPosition + 2) return UseKelbox(state, row->addressPosition, n - 1);
  }
  // Everything else goes to the broadcast address.
  state.destination.sin_addr = state.broadcastAddress;
  state.broadcast = true;
  if (row != nullptr && row->rule == eToBroadcast && n < 32 && (row->portCounts & Counts(n)) != 0) {
    state.localPort = ConvertLocalPort(state.arguments[n - 1]);
  }
  return true;
}

}  // namespace NKelnet
