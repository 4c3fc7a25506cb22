// Network settings: ask for the Kelbox address (-p), set a static address or
// DHCP (-n) and reset the settings (-r), all by broadcast; set (-d) and test
// (-f) the DNS server of one Kelbox.
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace NKelnet {

namespace {

bool IsDhcpWord(const char* word) { return std::strncmp(word, "dhcp", 4) == 0; }

// Sends the request until a Kelbox acknowledges it; the acknowledgement must
// come within the 1 ms receive time-out. Whatever arrives between two sends is
// dropped, and its sender becomes the destination of the next send.
[[noreturn]] void RunBroadcastLoop(SRunState& state, int requestLength) {
  for (;;) {
    while (ReceiveReply(state) >= 0) {
    }
    SendRequest(state, requestLength);
    if (IsWordReply(state, ReceiveReply(state), eNetworkDone)) break;
  }
  CloseSocket(state);
  WriteStatusFile(state, eTransferOk);
}

// Converts the address word into 4 bytes of the request; else the message.
bool PutAddress(const char* word, uint8_t* field, const char* message) {
  in_addr address;
  if (!ConvertAddress(word, address)) {
    std::printf("%s", message);
    return false;
  }
  std::memcpy(field, &address.s_addr, 4);
  return true;
}

[[noreturn]] void FailBeforeSending(SRunState& state) {
  CloseSocket(state);
  WriteStatusFile(state, eTransferError);
}

}  // namespace

bool CheckNetworkForm(const SRunState& state) {
  // "dhcp" with N 3 or 4, the static form with N 5 or 6.
  if (state.argumentCount <= 4) return IsDhcpWord(state.arguments[2]);
  return true;
}

void RunAskAddress(SRunState& state) {
  PutWord32(state.sendBuffer, eAskAddress);
  const int length = ExchangeOnce(state, 4);
  const uint8_t* reply = state.receiveBuffer;
  if (length == 8 && GetWord32(reply) == eAddressReply) {
    if (reply[4] != 0 || reply[5] != 0 || reply[6] != 0 || reply[7] != 0) {
      std::printf("IP-Adresse des Kelboxs: %d.%d.%d.%d\n", reply[4], reply[5], reply[6], reply[7]);
    } else if (state.destination.sin_addr.s_addr != 0) {
      // The Kelbox does not know its address yet: the sender's is shown.
      std::printf("IP-Adresse des Kelboxs: %s\n", inet_ntoa(state.destination.sin_addr));
    }
  } else {
    ReportOtherReply(state, length, nullptr);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunSetNetwork(SRunState& state) {
  if (state.argumentCount <= 4) {
    PutWord32(state.sendBuffer, eSetDhcp);
    RunBroadcastLoop(state, 4);
  }
  PutWord32(state.sendBuffer, eSetStaticAddress);
  if (!PutAddress(state.arguments[2], state.sendBuffer + 4, "Ungueltige IP-Adresse!") ||
      !PutAddress(state.arguments[3], state.sendBuffer + 8, "Ungueltige Netzmaske!") ||
      !PutAddress(state.arguments[4], state.sendBuffer + 12, "Ungueltiges Gateway!")) {
    FailBeforeSending(state);
  }
  RunBroadcastLoop(state, 16);
}

void RunResetNetwork(SRunState& state) {
  PutWord32(state.sendBuffer, eResetNetwork);
  RunBroadcastLoop(state, 4);
}

void RunSetDns(SRunState& state) {
  PutWord32(state.sendBuffer, eSetDns);
  if (!PutAddress(state.arguments[2], state.sendBuffer + 4, "Ungueltige IP-Adresse des DNS-Servers!")) {
    FailBeforeSending(state);
  }
  const int length = ExchangeOnce(state, 8);
  if (!IsWordReply(state, length, eSetDnsDone)) ReportOtherReply(state, length, state.arguments[3]);
  WriteStatusFile(state, eTransferOk);
}

void RunTestDns(SRunState& state) {
  PutWord32(state.sendBuffer, eTestDns);
  const int length = ExchangeOnce(state, 4);
  if (IsWordReply(state, length, eDnsPassed)) {
    std::puts("Funktionspruefung DNS-Server erfolgreich.");
  } else if (IsWordReply(state, length, eDnsFailed)) {
    std::puts("Funktionspruefung DNS-Server fehlgeschlagen.");
  } else {
    ReportOtherReply(state, length, state.arguments[2]);
  }
  WriteStatusFile(state, eTransferOk);
}

}  // namespace NKelnet
