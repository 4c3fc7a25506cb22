// Device information, time zone, date and time, NTP status and peers, and the
// cancelling of a time synchronisation: one exchange each.
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"
#include "packed_time.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace NKelnet {

namespace {

// The reply needs at least the command word, the firmware text in bytes 4 to 31 (byte 31 must be
// zero) and the serial number in bytes 32 to 35; later fields of a shorter reply are read from the
// zeroed receive buffer.
constexpr int kDeviceInfoMinLength = 36;
// The patch list follows the five addresses at bytes 36 to 55 and the DHCP flag at byte 56.
constexpr int kPatchListOffset = 60;
// The command word plus 43 text bytes ends at byte 46, so byte 47 is left as the text's closing
// zero.
constexpr int kTimeZoneLength = 48;
constexpr int kTimeZoneTextLength = 43;
// The command word, the packed time at byte 4 and the summer-time word at byte 8.
constexpr int kDateTimeLength = 12;
constexpr int kMaxNtpPeers = 10;

// Length of the text at offset in a datagram of length bytes: up to its first
// zero byte, never past the datagram.
int TextLength(const SRunState& state, int offset, int length) {
  // An offset at or past the end gives 0, so the print shows an empty text rather than bytes
  // beyond the datagram.
  if (length <= offset) return 0;
  return int(strnlen(reinterpret_cast<const char*>(state.receiveBuffer) + offset, size_t(length - offset)));
}

void PrintAddressLine(const char* label, const uint8_t* bytes) {
  in_addr address;
  std::memcpy(&address.s_addr, bytes, 4);
  // An all-zero address prints as "?".
  std::printf("%s%s\n", label, address.s_addr == 0 ? "?" : inet_ntoa(address));
}

// "Datum und Uhrzeit ..." and the summer-time line of a 12-byte date reply.
void PrintDateTime(const SRunState& state) {
  const SPackedTime time = UnpackTime(state.receiveBuffer + 4);
  std::printf("Datum und Uhrzeit des Kelboxs: 20%02d-%02d-%02d %02d:%02d:%02d\nSommerzeit: ", time.year, time.month,
              time.day, time.hour, time.minute, time.second);
  // Signed on purpose: any negative word prints "?".
  const int32_t summer = int32_t(GetWord32(state.receiveBuffer + 8));
  std::printf("%s\n", summer > 0 ? "ja" : summer == 0 ? "nein" : "?");
}

// Never returns, because every path ends in WriteStatusFile. The zero at byte 47 keeps the %s
// print inside the 48-byte datagram.
[[noreturn]] void EvaluateTimeZone(SRunState& state, int length, uint32_t expected, const char* address) {
  if (length == kTimeZoneLength) {
    // A 48-byte reply that carries another word counts as no Kelbox found, not as another reply.
    if (GetWord32(state.receiveBuffer) == expected && state.receiveBuffer[47] == 0) {
      std::printf("Zeitzone des Kelboxs: %s", reinterpret_cast<const char*>(state.receiveBuffer) + 4);
    } else {
      std::printf("Kelbox %s wurde nicht gefunden.\n", address);
    }
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

[[noreturn]] void EvaluateDateTime(SRunState& state, int length, uint32_t expected, const char* address) {
  if (length == kDateTimeLength) {
    if (GetWord32(state.receiveBuffer) == expected) {
      PrintDateTime(state);
    } else {
      std::printf("Kelbox %s wurde nicht gefunden.\n", address);
    }
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

// The decimal number at the start of text; stops at the first non-digit, so
// a sign or a blank in front gives 0. The value wraps as the packing's
// unsigned arithmetic does.
uint32_t DateField(const char* text) {
  uint32_t value = 0;
  // For "2024-05-17", date gives 2024, date+5 gives 5 and date+8 gives 17. The dash after each
  // field stops its loop.
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + uint32_t(*text - '0');
  return value;
}

// -s4: the positions of the peers and of the Kelbox address; false when the
// line holds no valid peer list.
bool FindNtpWords(const SRunState& state, int& firstPeer, int& peerCount, int& addressPosition) {
  const int n = state.argumentCount;
  // For n=5 with a dotted last word, the address is word 4 and the peers are words 2 and 3. A last
  // word without a dot is the local port, so the address is word 3 and the only peer is word 2.
  if (n < 4 || n > 14) return false;
  firstPeer = 2;
  addressPosition = std::strchr(state.arguments[n - 1], '.') != nullptr ? n - 1 : n - 2;
  peerCount = addressPosition - firstPeer;
  return peerCount >= 1 && peerCount <= kMaxNtpPeers;
}

}  // namespace

bool CheckDateTimeWords(const SRunState& state) {
  // Only the lengths are checked ("YYYY-MM-DD", "hh:mm:ss", at most two characters for the summer
  // flag). RunSetDateTime packs the digits without a range check.
  return std::strlen(state.arguments[2]) == 10 && std::strlen(state.arguments[3]) == 8 &&
         std::strlen(state.arguments[4]) <= 2;
}

bool CheckNtpPeers(const SRunState& state) {
  int firstPeer = 0, peerCount = 0, addressPosition = 0;
  if (!FindNtpWords(state, firstPeer, peerCount, addressPosition)) return false;
  // Every peer must convert before any request is built.
  for (int i = firstPeer; i < firstPeer + peerCount; ++i) {
    in_addr peer;
    if (!ConvertAddress(state.arguments[i], peer)) return false;
  }
  return true;
}

void RunDeviceInfo(SRunState& state) {
  const char* address = state.arguments[2];
  PutWord32(state.sendBuffer, eDeviceInfo);
  int length = ExchangeOnce(state, 4);
  if (length >= kDeviceInfoMinLength && length <= kSendBufferSize) {
    const uint8_t* reply = state.receiveBuffer;
    // WriteStatusFile never returns, so the printing below runs only for a matching reply whose
    // firmware text ends by byte 31.
    if (GetWord32(reply) != eDeviceInfoReply || reply[31] != 0) {
      std::printf("Kelbox %s wurde nicht gefunden.\n", address);
      WriteStatusFile(state, eTransferOk);
    }
    std::printf("Firmwareversion des Kelboxs: %s\n", reinterpret_cast<const char*>(reply) + 4);
    const uint32_t serial = GetWord32(reply + 32);
    // Only values with at most eight digits fit the %08lu form.
    if (serial < 100000000u) {
      std::printf("Seriennummer des Kelboxs: %08lu\n", static_cast<unsigned long>(serial));
    } else {
      std::printf("Seriennummer des Kelboxs: ungueltig\n");
    }
    std::printf("Netzwerkeinstellungen: %s\n", reply[56] != 0 ? "DHCP" : "Statisch");
    PrintAddressLine("    Netzmaske:    ", reply + 36);
    PrintAddressLine("    Gateway:      ", reply + 40);
    PrintAddressLine("    Nameserver 1: ", reply + 44);
    PrintAddressLine("    Nameserver 2: ", reply + 48);
    PrintAddressLine("    Nameserver 3: ", reply + 52);
    if (length > kPatchListOffset) {
      // The list ends at its zero byte, at the end of the datagram, or before byte 1047.
      int end = length < kSendBufferSize - 1 ? length : kSendBufferSize - 1;
      std::printf("Patches:\n%.*s\n", TextLength(state, kPatchListOffset, end),
                  reinterpret_cast<const char*>(reply) + kPatchListOffset);
    }
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunReadTimeZone(SRunState& state) {
  PutWord32(state.sendBuffer, eReadTimeZone);
  int length = ExchangeOnce(state, 4);
  EvaluateTimeZone(state, length, eReadTimeZoneReply, state.arguments[2]);
}

void RunSetTimeZone(SRunState& state) {
  PutWord32(state.sendBuffer, eSetTimeZone);
  // The first 43 characters of the zone, the rest of the field zeroed; the
  // zeroed buffer ends it.
  const char* zone = state.arguments[2];
  // A longer zone is cut to 43 characters. The full 48-byte field is always sent.
  const size_t zoneLength = ::strnlen(zone, kTimeZoneTextLength);
  std::memcpy(state.sendBuffer + 4, zone, zoneLength);
  std::memset(state.sendBuffer + 4 + zoneLength, 0, kTimeZoneTextLength - zoneLength);
  int length = ExchangeOnce(state, kTimeZoneLength);
  EvaluateTimeZone(state, length, eSetTimeZoneReply, state.arguments[3]);
}

void RunReadDateTime(SRunState& state) {
  PutWord32(state.sendBuffer, eReadDateTime);
  int length = ExchangeOnce(state, 4);
  EvaluateDateTime(state, length, eReadDateTimeReply, state.arguments[2]);
}

void RunSetDateTime(SRunState& state) {
  const char* date = state.arguments[2];
  const char* time = state.arguments[3];
  // Unsigned arithmetic throughout: the fields are packed without a range test.
  const uint32_t packed = (DateField(date) - 2000u) << 26 | (DateField(date + 5) - 1u) << 22 |
                          DateField(date + 8) << 17 | DateField(time) << 12 | DateField(time + 3) << 6 |
                          DateField(time + 6);
  PutWord32(state.sendBuffer, eSetDateTime);
  PutWord32(state.sendBuffer + 4, packed);
  // The summer-time word is reduced to its low byte. The address is word 5, after that flag.
  state.sendBuffer[8] = uint8_t(std::strtol(state.arguments[4], nullptr, 10));
  int length = ExchangeOnce(state, kDateTimeLength);
  EvaluateDateTime(state, length, eSetDateTimeReply, state.arguments[5]);
}

void RunNtpStatus(SRunState& state) {
  const char* address = state.arguments[2];
  PutWord32(state.sendBuffer, eNtpStatus);
  int length = ExchangeOnce(state, 4);
  // A status reply must hold at least one text word and be whole words.
  if (length >= 8 && length <= kReceiveBufferSize && length % 4 == 0) {
    if (GetWord32(state.receiveBuffer) == eNtpStatusReply) {
      std::printf("NTP-Status des Kelboxs %s:\n%.*s\n", address, TextLength(state, 4, length),
                  reinterpret_cast<const char*>(state.receiveBuffer) + 4);
    } else {
      std::printf("Kelbox %s wurde nicht gefunden.\n", address);
    }
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunSetNtpPeers(SRunState& state) {
  int firstPeer = 0, peerCount = 0, addressPosition = 0;
  // PrintUsage never returns, so the loop below only sees 1 to 10 peers that convert.
  if (!FindNtpWords(state, firstPeer, peerCount, addressPosition)) PrintUsage(state);
  PutWord32(state.sendBuffer, eSetNtpPeers);
  for (int i = 0; i < peerCount; ++i) {
    in_addr peer;
    if (!ConvertAddress(state.arguments[firstPeer + i], peer)) PrintUsage(state);
    // Each address is copied in network byte order into its own 4-byte slot after the command
    // word. Ten peers make a 44-byte request.
    std::memcpy(state.sendBuffer + 4 + 4 * i, &peer.s_addr, 4);
  }
  int length = ExchangeOnce(state, 4 + 4 * peerCount);
  // The acknowledgement prints nothing. Any other reply is reported, yet the status stays Ok.
  if (!IsWordReply(state, length, eSetNtpPeersDone)) ReportOtherReply(state, length, state.arguments[addressPosition]);
  WriteStatusFile(state, eTransferOk);
}

void RunCancelTimeSync(SRunState& state) {
  PutWord32(state.sendBuffer, eCancelTimeSync);
  int length = ExchangeOnce(state, 4);
  // The acknowledgement ends the run here with Ok.
  if (IsWordReply(state, length, eCancelTimeSyncDone)) WriteStatusFile(state, eTransferOk);
  // Only a busy reply gets ReportOtherReply. Anything else, including no reply, gets the generic
  // message, and both cases end with the error status.
  if (IsWordReply(state, length, eBusy)) {
    ReportOtherReply(state, length, state.arguments[2]);
  } else {
    std::printf("Die Zeitsynchronisierung konnte nicht abgebrochen werden.\n");
  }
  WriteStatusFile(state, eTransferError);
}

}  // namespace NKelnet
