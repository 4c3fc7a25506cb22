// Single-exchange service commands: restart, scene deletion, program state
// and stop, error memory and the VPN certificate.
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"
#include "packed_time.h"

#include <cstdio>
#include <cstring>

namespace NKelnet {

namespace {

// A latest-event reply: the request word, the packed time stamp at bytes 4..7, and four event
// bytes at 8..11, which are printed in hex.
constexpr int kEventLength = 12;
// The longest event-text reply accepted; a longer one is not printed as event text.
constexpr int kEventTextMaxLength = 1404;

}  // namespace

// A successful restart prints nothing, and a busy or time-sync reply goes to ReportOtherReply. Any
// other length or word is reported as a failed restart, and the status is Ok in every case.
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

// Any reply but the done word goes to ReportOtherReply with the Kelbox address; the run still ends
// with status Ok.
void RunDeleteScenes(SRunState& state) {
  PutWord32(state.sendBuffer, eDeleteScenes);
  int length = ExchangeOnce(state, 4);
  if (!IsWordReply(state, length, eDeleteScenesDone)) ReportOtherReply(state, length, state.arguments[2]);
  WriteStatusFile(state, eTransferOk);
}

void RunProgramState(SRunState& state) {
  const char* address = state.arguments[2];
  PutWord32(state.sendBuffer, eProgramState);
  int length = ExchangeOnce(state, 4);
  const uint8_t* reply = state.receiveBuffer;
  // The word is read only when at least four bytes came, and the phase tests also need exactly 8
  // bytes before the 16-bit fields at 4 and 6 are read.
  const uint32_t word = length >= 4 ? GetWord32(reply) : 0;
  if (IsWordReply(state, length, eBusy)) {
    ReportOtherReply(state, length, address);
    // WriteStatusFile ends the run through EndRun's exit, so a busy Kelbox ends with an error
    // status and never reaches the tests below.
    WriteStatusFile(state, eTransferError);
  }
  if (IsWordReply(state, length, eTimeSyncPhase)) {
    ReportOtherReply(state, length, address);
  } else if (IsWordReply(state, length, eRegularRun)) {
    std::printf("Kelbox %s befindet sich in der Phase der regulaeren Programmausfuehrung.\n", address);
  } else if (length == 8 && word == eStartPhase1) {
    std::printf("Kelbox %s befindet sich in der Startphase 1. Objektindex = 0x%04x.\n", address,
                unsigned(GetWord16(reply + 4)));
  } else if (length == 8 && word == eStartPhase2) {
    std::printf("Kelbox %s befindet sich in der Startphase 2. Objektindex = 0x%04x. Gruppenadresse = 0x%04x.\n",
                address, unsigned(GetWord16(reply + 4)), unsigned(GetWord16(reply + 6)));
  } else {
    // Any unmatched length or word, including a reply too short for a word, is reported as not
    // found.
    std::printf("Kelbox %s wurde nicht gefunden.\n", address);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunStopProgram(SRunState& state) {
  PutWord32(state.sendBuffer, eStopProgram);
  int length = ExchangeOnce(state, 4);
  // Each WriteStatusFile call exits, so only the done word and a time-sync reply end Ok; busy and
  // every other reply reach the error status at the end.
  if (IsWordReply(state, length, eStopProgramDone)) WriteStatusFile(state, eTransferOk);
  if (IsWordReply(state, length, eTimeSyncPhase)) {
    ReportOtherReply(state, length, state.arguments[2]);
    WriteStatusFile(state, eTransferOk);
  }
  if (IsWordReply(state, length, eBusy)) {
    ReportOtherReply(state, length, state.arguments[2]);
  } else {
    std::printf("Programm konnte nicht beendet werden.\n");
  }
  WriteStatusFile(state, eTransferError);
}

void RunLatestEvent(SRunState& state) {
  PutWord32(state.sendBuffer, eLatestEvent);
  int length = ExchangeOnce(state, 4);
  const uint8_t* reply = state.receiveBuffer;
  // Only a reply of exactly 12 bytes is decoded; one of that length with another first word prints
  // nothing and still ends Ok.
  if (length == kEventLength) {
    if (GetWord32(reply) == eLatestEventReply) {
      const SPackedTime time = UnpackTime(reply + 4);
      std::printf("Ereignis: %02x %02x %02x %02x {20%02d-%02d-%02d %02d:%02d:%02d}\n", reply[8], reply[9],
                  reply[10], reply[11], time.year, time.month, time.day, time.hour, time.minute, time.second);
    }
  } else if (IsWordReply(state, length, eNoLatestEvent)) {
    std::printf("Kein Ereignis vorhanden.\n");
  } else {
    ReportOtherReply(state, length, state.arguments[2]);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunEventText(SRunState& state) {
  PutWord32(state.sendBuffer, eEventText);
  int length = ExchangeOnce(state, 4);
  const uint8_t* reply = state.receiveBuffer;
  // The length must be whole words and end in a zero byte, so %s stops inside the datagram: with
  // length 8, the text is at most bytes 4..6 before that zero.
  if (length >= 8 && length <= kEventTextMaxLength && length % 4 == 0 && reply[length - 1] == 0) {
    // The text ends at the latest at the datagram's last byte, which is zero.
    if (GetWord32(reply) == eEventTextReply) std::printf("Ereignis: %s\n", reinterpret_cast<const char*>(reply) + 4);
  } else if (IsWordReply(state, length, eNoEventText)) {
    std::printf("Kein Ereignis vorhanden.\n");
  } else {
    ReportOtherReply(state, length, state.arguments[2]);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunAskCertificate(SRunState& state) {
  const char* address = state.arguments[2];
  PutWord32(state.sendBuffer, eAskCertificate);
  int length = ExchangeOnce(state, 4);
  // Present and absent are both normal answers; only other replies go to ReportOtherReply.
  if (IsWordReply(state, length, eCertificatePresent)) {
    std::printf("Kelbox %s enthaelt ein VPN-Zertifikat.\n", address);
  } else if (IsWordReply(state, length, eCertificateAbsent)) {
    std::printf("Kelbox %s enthaelt kein VPN-Zertifikat.\n", address);
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

void RunCreateCertificate(SRunState& state) {
  PutWord32(state.sendBuffer, eCreateCertificate);
  int length = ExchangeOnce(state, 4);
  if (IsWordReply(state, length, eCreateCertificateDone)) {
    std::printf("Ein VPN-Zertifikat wird erstellt.\n");
  } else {
    ReportOtherReply(state, length, state.arguments[2]);
  }
  WriteStatusFile(state, eTransferOk);
}

}  // namespace NKelnet
