// The command table: one row per command word, with what the frame needs to
// place the address, choose the receive time-out and recognise the command.
#pragma once

#include "kelnet.h"

#include <cstdint>

namespace NKelnet {

enum EDestinationRule {
  eToKelbox,      // the address word stands at addressPosition, the local port after it
  eToNtpKelbox,   // -s4: address (and local port) at the end of the line
  eToBroadcast,   // broadcast; a local port at position N-1 for the N in portCounts
  eNoNetwork      // -T: runs before any socket exists
};

// Bit n set: n words accepted.
constexpr uint32_t Counts(int a) { return uint32_t(1) << a; }
constexpr uint32_t Counts(int a, int b) { return Counts(a) | Counts(b); }
constexpr uint32_t CountRange(int from, int to) {
  return from > to ? 0 : Counts(from) | CountRange(from + 1, to);
}

struct SCommandRow {
  const char* word;                  // compared by its length: "-p" takes "-pxyz" too
  EDestinationRule rule;
  int addressPosition;               // eToKelbox only
  int timeoutMs;
  uint32_t acceptedCounts;           // the N with which the command is recognised
  uint32_t portCounts;               // eToBroadcast: the N whose last word is the local port
  bool (*CheckArguments)(const SRunState& state);  // nullptr: no own checks
  void (*Run)(SRunState& state);     // ends the run; nullptr: not available
};

// The row whose word the command word (position 1) begins with, or nullptr.
const SCommandRow* FindCommand(const SRunState& state);

// True when the row accepts N and its own argument checks pass.
bool IsRecognised(const SRunState& state, const SCommandRow* row);

// Command procedures, one file per family.
[[noreturn]] void RunUploadProgram(SRunState& state);   // -c (block_upload.cpp)
[[noreturn]] void RunUploadFirmware(SRunState& state);  // -u
[[noreturn]] void RunUploadPatch(SRunState& state);     // -y
[[noreturn]] void RunDeviceInfo(SRunState& state);      // -i (device_commands.cpp)
[[noreturn]] void RunReadTimeZone(SRunState& state);    // -z0
[[noreturn]] void RunSetTimeZone(SRunState& state);     // -s0
[[noreturn]] void RunReadDateTime(SRunState& state);    // -z1
[[noreturn]] void RunSetDateTime(SRunState& state);     // -s1
[[noreturn]] void RunNtpStatus(SRunState& state);       // -z4
[[noreturn]] void RunSetNtpPeers(SRunState& state);     // -s4
[[noreturn]] void RunCancelTimeSync(SRunState& state);  // -X
bool CheckDateTimeWords(const SRunState& state);        // -s1: lengths of date, time and flag
bool CheckNtpPeers(const SRunState& state);             // -s4: 1 to 10 peers that convert
[[noreturn]] void RunWriteUserFile(SRunState& state);   // -W (user_file_transfer.cpp)
[[noreturn]] void RunReadUserFile(SRunState& state);    // -R
[[noreturn]] void RunReadLink(SRunState& state);        // -z2 (link_commands.cpp)
[[noreturn]] void RunSetLink(SRunState& state);         // -s2
[[noreturn]] void RunSearchInterfaces(SRunState& state);  // -z3
bool CheckLinkValue(const SRunState& state);            // -s2: 0 or 1
[[noreturn]] void RunProgramState(SRunState& state);    // -S
[[noreturn]] void RunStopProgram(SRunState& state);     // -k
[[noreturn]] void RunLatestEvent(SRunState& state);     // -e
[[noreturn]] void RunEventText(SRunState& state);       // -E
[[noreturn]] void RunAskCertificate(SRunState& state);  // -A
[[noreturn]] void RunCreateCertificate(SRunState& state);  // -C
[[noreturn]] void RunRestart(SRunState& state);         // -h (service_commands.cpp)
[[noreturn]] void RunDeleteScenes(SRunState& state);    // -a
[[noreturn]] void RunAskAddress(SRunState& state);      // -p (network_settings.cpp)
[[noreturn]] void RunSetNetwork(SRunState& state);      // -n
[[noreturn]] void RunResetNetwork(SRunState& state);    // -r
[[noreturn]] void RunSetDns(SRunState& state);          // -d
[[noreturn]] void RunTestDns(SRunState& state);         // -f
bool CheckNetworkForm(const SRunState& state);          // -n: "dhcp" or address, netmask, gateway
[[noreturn]] void RunReadObject(SRunState& state);      // -q (object_commands.cpp)
[[noreturn]] void RunWriteObject(SRunState& state);     // -v
[[noreturn]] void RunGroupRead(SRunState& state);       // -j
[[noreturn]] void RunGroupWrite(SRunState& state);      // -o
bool CheckObjectPayload(const SRunState& state);        // -v, -o: the payload word
[[noreturn]] void RunFetchShortTerm(SRunState& state);  // -t (telegram_buffers.cpp)
[[noreturn]] void RunFetchLongTerm(SRunState& state);   // -g
[[noreturn]] void RunCountLongTerm(SRunState& state);   // -b
[[noreturn]] void RunClearLongTerm(SRunState& state);   // -l
[[noreturn]] void RunListTelegramFile(SRunState& state);  // -T

}  // namespace NKelnet
