// The bus link: its state (-z2), connecting or disconnecting the EIBnet/IP
// link (-s2) and the search for EIBnet/IP interfaces (-z3).
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace NKelnet {

namespace {

constexpr int kLinkStateLength = 8;

// The KNXnet/IP search response: header length 6, version 0x10, service type
// 0x0202, total length; then the control endpoint (length 8, IPv4 UDP) with
// the interface's address at offset 8.
bool IsSearchResponse(const uint8_t* bytes, int length) {
  return length >= 12 && bytes[0] == 6 && bytes[1] == 0x10 && GetWord16(bytes + 2) == 0x0202 &&
         GetWord16(bytes + 4) == length && bytes[6] == 8 && bytes[7] == 1;
}

}  // namespace

bool CheckLinkValue(const SRunState& state) {
  return std::strtoul(state.arguments[2], nullptr, 10) <= 1;
}

void RunReadLink(SRunState& state) {
  const char* address = state.arguments[2];
  PutWord32(state.sendBuffer, eReadLink);
  int length = ExchangeOnce(state, 4);
  const uint8_t* reply = state.receiveBuffer;
  if (length == kLinkStateLength && GetWord32(reply) == eReadLinkReply) {
    if (reply[4] == 2) {
      std::printf("EIB-Schnittstelle: FT1.2\n");
    } else if (reply[5] == 0) {
      std::printf("EIB-Schnittstelle: EIBnet/IP (Verbindung %s)\n", reply[4] != 0 ? "wird aufgebaut" : "getrennt");
    } else if (reply[5] == 1) {
      std::printf("EIB-Schnittstelle: EIBnet/IP (Verbindung %s)\n", reply[4] != 0 ? "aufgebaut" : "wird getrennt");
    }
  } else if (length == kLinkStateLength) {
    std::printf("Kelbox %s wurde nicht gefunden.\n", address);
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunSetLink(SRunState& state) {
  const char* address = state.arguments[3];
  PutWord32(state.sendBuffer, eSetLink);
  state.sendBuffer[4] = uint8_t(std::strtoul(state.arguments[2], nullptr, 10));
  int length = ExchangeOnce(state, kLinkStateLength);
  const uint8_t* reply = state.receiveBuffer;
  if (length == kLinkStateLength && GetWord32(reply) == eSetLinkReply) {
    if (reply[4] == 0) {
      std::printf("EIBnet/IP-Anbindung des Kelboxs %s wird getrennt.\n", address);
    } else if (reply[4] == 1) {
      std::printf("EIBnet/IP-Anbindung des Kelboxs %s wird aufgebaut.\n", address);
    } else if (reply[4] == 2) {
      std::printf("EIBnet/IP-Anbindung des Kelboxs %s nicht im Anwendungsprogramm definiert.\n", address);
    }
  } else if (length == kLinkStateLength) {
    std::printf("Kelbox %s wurde nicht gefunden.\n", address);
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunSearchInterfaces(SRunState& state) {
  const char* address = state.arguments[2];
  PutWord32(state.sendBuffer, eSearchInterfaces);
  SendRequest(state, 4);
  int length = ReceiveReply(state);
  if (length != 4 || GetWord32(state.receiveBuffer) != eSearchInterfacesAck) {
    CloseSocket(state);
    if (length != 4) {
      std::printf("Kelbox %s wurde nicht gefunden.\n", address);
    } else {
      ReportOtherReply(state, length, address);
    }
    WriteStatusFile(state, eTransferOk);
  }
  // The search response comes from whichever interface answered, not from
  // the Kelbox: any sender counts. It is only checked and printed; the
  // destination of the run stays the Kelbox.
  length = ReceiveReply(state, eAnySender);
  CloseSocket(state);
  if (IsSearchResponse(state.receiveBuffer, length)) {
    in_addr found;
    std::memcpy(&found.s_addr, state.receiveBuffer + 8, 4);
    std::printf("EIBnet/IP-Schnittstelle: %s\n", inet_ntoa(found));
  } else {
    std::printf("Keine EIBnet/IP-Schnittstelle gefunden.\n");
  }
  WriteStatusFile(state, eTransferOk);
}

}  // namespace NKelnet
