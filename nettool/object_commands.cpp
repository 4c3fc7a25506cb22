// Object commands: read (-q) and write (-v) an object's state memory, and
// group read (-j) and group write (-o) requests to an object's group address.
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"
#include "object_payload.h"
#include "packed_time.h"

#include <cstdio>
#include <cstdlib>

namespace NKelnet {

namespace {

constexpr int kObjectRequestLength = 8;
constexpr int kObjectPayloadPosition = 3;

// The object index word: unsigned decimal; printed as converted, sent cut to 16 bits.
long ObjectIndex(const SRunState& state) { return long(std::strtoul(state.arguments[2], nullptr, 10)); }

// Request word, index and zero field; returns the length so far.
int BuildObjectRequest(SRunState& state, uint32_t word) {
  PutWord32(state.sendBuffer, word);
  PutWord16(state.sendBuffer + 4, uint16_t(ObjectIndex(state) & 0xFFFF));
  PutWord16(state.sendBuffer + 6, 0);
  return kObjectRequestLength;
}

// Appends the payload word of -v and -o; an out-of-range float16 ends the run
// before anything is sent, so that no object is set to 0.00 by mistake.
int AppendPayload(SRunState& state, int length) {
  const char* text = state.arguments[kObjectPayloadPosition];
  uint8_t payload[kMaxObjectPayload];
  int payloadLength = 0;
  EPayloadResult result = ParseObjectPayload(text, payload, payloadLength);
  if (result == ePayloadOutOfRange) {
    std::printf("Der Wert %s liegt ausserhalb des Bereichs einer 2-Byte-Fliesskommazahl!\n",
                text + sizeof "float16:" - 1);
    CloseSocket(state);
    WriteStatusFile(state, eTransferError);
  }
  if (result != ePayloadOk) PrintUsage(state);
  for (int i = 0; i < payloadLength; ++i) state.sendBuffer[length + i] = payload[i];
  return length + payloadLength;
}

// The replies of -q and -v: the value with its time stamp, no variable, no object.
[[noreturn]] void ReadOrWriteObject(SRunState& state, uint32_t request, uint32_t valueReply,
                                    uint32_t missingReply, bool withPayload, const char* address) {
  const long index = ObjectIndex(state);
  int requestLength = BuildObjectRequest(state, request);
  if (withPayload) requestLength = AppendPayload(state, requestLength);
  const int length = ExchangeOnce(state, requestLength);
  const uint8_t* reply = state.receiveBuffer;
  if (length >= 8 && length <= kReceiveBufferSize && GetWord32(reply) == valueReply) {
    if (length == 8) {
      std::printf("Objekt %ld enthaelt keine Variable.", index);
    } else {
      std::printf("Wert von Objekt %ld:", index);
      for (int i = 8; i < length; ++i) std::printf(" %02x", reply[i]);
      SPackedTime time = UnpackTime(reply + 4);
      std::printf(" {20%02d-%02d-%02d %02d:%02d:%02d}\n", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    }
  } else if (IsWordReply(state, length, missingReply)) {
    std::printf("Objekt %ld ist nicht vorhanden.\n", index);
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

// The replies of -j and -o: request made or not made.
[[noreturn]] void GroupRequest(SRunState& state, uint32_t request, uint32_t madeReply, uint32_t notMadeReply,
                               const char* made, const char* notMade, bool withPayload, const char* address) {
  int requestLength = BuildObjectRequest(state, request);
  if (withPayload) requestLength = AppendPayload(state, requestLength);
  const int length = ExchangeOnce(state, requestLength);
  if (IsWordReply(state, length, madeReply)) {
    std::puts(made);
  } else if (IsWordReply(state, length, notMadeReply)) {
    std::puts(notMade);
  } else {
    ReportOtherReply(state, length, address);
  }
  WriteStatusFile(state, eTransferOk);
}

}  // namespace

bool CheckObjectPayload(const SRunState& state) {
  uint8_t payload[kMaxObjectPayload];
  int length = 0;
  // An out-of-range value is recognised; the command reports it.
  return ParseObjectPayload(state.arguments[kObjectPayloadPosition], payload, length) != ePayloadInvalid;
}

void RunReadObject(SRunState& state) {
  ReadOrWriteObject(state, eReadObject, eReadObjectReply, eReadObjectMissing, false, state.arguments[3]);
}

void RunWriteObject(SRunState& state) {
  ReadOrWriteObject(state, eWriteObject, eWriteObjectReply, eWriteObjectMissing, true, state.arguments[4]);
}

void RunGroupRead(SRunState& state) {
  GroupRequest(state, eGroupRead, eGroupReadMade, eGroupReadNotMade, "Leseanforderung konnte erstellt werden.",
               "Leseanforderung konnte nicht erstellt werden.", false, state.arguments[3]);
}

void RunGroupWrite(SRunState& state) {
  GroupRequest(state, eGroupWrite, eGroupWriteMade, eGroupWriteNotMade,
               "Schreibanforderung konnte erstellt werden.", "Schreibanforderung konnte nicht erstellt werden.",
               true, state.arguments[4]);
}

}  // namespace NKelnet
