// Block upload (-c program, -u firmware, -y patch): start handshake, data
// blocks of up to 1024 bytes with their MD5 digest, end packet; every packet
// is acknowledged, optionally with 4-bit sequence numbers.
#include "block_upload.h"

#include "command_table.h"
#include "command_words.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace NKelnet {

namespace {

constexpr int kUploadTimeoutMs = 6000;
constexpr int kMaxSends = 6;

struct SUploadState {
  uint32_t startWord, dataWord, endWord;
  uint32_t startAck, dataAck, endAck;
  std::FILE* file;
  long long size;          // taken before opening
  long long acknowledged;  // data bytes acknowledged so far
  unsigned sequence;       // 0 to 15
  bool sequenceMode;
  bool endReached;         // a read has met the end of the file
};

[[noreturn]] void FailUpload(SRunState& state, SUploadState& upload) {
  if (upload.file != nullptr) std::fclose(upload.file);
  CloseSocket(state);
  WriteStatusFile(state, eTransferError);
}

// Start word until the Kelbox acknowledges it or asks for sequence mode.
void RunStartHandshake(SRunState& state, SUploadState& upload) {
  for (;;) {
    PutWord32(state.sendBuffer, upload.startWord);
    SendRequest(state, 4);
    int length = ReceiveReply(state);
    if (IsWordReply(state, length, eAskSequenceMode)) {
      PutWord32(state.sendBuffer, eConfirmSequenceMode);
      SendRequest(state, 4);
      upload.sequenceMode = true;
      return;
    }
    if (IsWordReply(state, length, upload.startAck)) return;
  }
}

// A packet read and digested ahead, before it is sent.
struct SPacket {
  uint8_t bytes[kSendBufferSize];
  int length;
  int dataLength;  // data bytes it carries
  bool isEnd;      // the end packet
  bool failed;     // the file could not be read or no digest computed
  bool readFailed;  // the file could not be read
};

// Builds the packet that follows those built so far, numbered `sequence`.
// A failure is kept in the packet and acted on when it is due to be sent, so
// that the packets before it go out and are acknowledged as without read-ahead.
void BuildNextPacket(SUploadState& upload, unsigned sequence, SPacket& packet) {
  packet.failed = false;
  packet.readFailed = false;
  if (upload.endReached) {
    packet.isEnd = true;
    packet.dataLength = 0;
    PutWord32(packet.bytes, WithSequence(upload.endWord, sequence));
    packet.length = 4;
    return;
  }
  packet.isEnd = false;
  // A short read has met the end of the file (or failed).
  const int length = int(std::fread(packet.bytes + 8, 1, kMaxBlockData, upload.file));
  if (length < kMaxBlockData) {
    if (std::ferror(upload.file)) packet.failed = packet.readFailed = true;
    upload.endReached = true;
  }
  packet.dataLength = length;
  packet.length = FinishDataBlock(packet.bytes, WithSequence(upload.dataWord, sequence), length);
  if (packet.length < 0) packet.failed = true;
}

// A late answer to the start handshake (more start words were sent than answered).
bool IsLateStartAnswer(const SRunState& state, int length, const SUploadState& upload) {
  return IsWordReply(state, length, upload.startAck) || IsWordReply(state, length, eAskSequenceMode);
}

// An acknowledgement of the previous packet, repeated (sequence mode only).
bool IsLateAcknowledgement(const SRunState& state, int length, const SUploadState& upload) {
  if (!upload.sequenceMode || length != 4) return false;
  uint32_t word = GetWord32(state.receiveBuffer);
  uint32_t kind = WithoutSequence(word);
  return (kind == upload.dataAck || kind == upload.endAck) && SequenceOf(word) == (upload.sequence + 15) % 16;
}

// Sends the packet in the send buffer until it is acknowledged; false when
// it never is. While the first answer is awaited, the packet after it (if
// `next` is given) is read and digested.
bool SendUntilAcknowledged(SRunState& state, SUploadState& upload, int packetLength, bool isEnd, SPacket* next) {
  const uint32_t expected = WithSequence(isEnd ? upload.endAck : upload.dataAck, upload.sequence);
  for (int sends = 0; sends < kMaxSends; ++sends) {
    SendRequest(state, packetLength);
    if (next != nullptr) {
      BuildNextPacket(upload, upload.sequenceMode ? (upload.sequence + 1) % 16 : upload.sequence, *next);
      next = nullptr;
    }
    // Late answers are passed over within this send's time-out.
    const long long deadline = ReplyDeadline(state);
    int length;
    do {
      length = ReceiveReplyBy(state, deadline);
      if (IsWordReply(state, length, expected)) return true;
    } while (IsLateStartAnswer(state, length, upload) || IsLateAcknowledgement(state, length, upload));
    if (!upload.sequenceMode) return false;
  }
  return false;
}

}  // namespace

int FinishDataBlock(uint8_t* packet, uint32_t word, int length) {
  int padded = (length + 3) / 4 * 4;
  PutWord32(packet, word);
  PutWord16(packet + 4, uint16_t(length));
  PutWord16(packet + 6, 0);
  std::memset(packet + 8 + length, 0, size_t(padded - length));
  if (!ComputeMd5(packet + 8, size_t(length), packet + 8 + padded)) return -1;
  return 24 + padded;
}

void UploadFileBlocks(SRunState& state, const char* fileName, uint8_t family) {
  SUploadState upload;
  std::memset(&upload, 0, sizeof upload);
  upload.startWord = uint32_t(family) << 16;
  upload.dataWord = upload.startWord | 1;
  upload.endWord = upload.startWord | 2;
  upload.startAck = upload.startWord | eReplyBit;
  upload.dataAck = upload.dataWord | eReplyBit;
  upload.endAck = upload.endWord | eReplyBit;

  // Only a regular file has a size to upload; one that may not be read has
  // one too, and fails at the open.
  struct stat status;
  if (::stat(fileName, &status) != 0 || !S_ISREG(status.st_mode)) {
    std::printf("Die Groesse von %s konnte nicht ermittelt werden!\n", fileName);
    FailUpload(state, upload);
  }
  upload.size = status.st_size;
  upload.file = std::fopen(fileName, "rb");
  if (upload.file == nullptr) {
    std::printf("Fehler beim Oeffnen von %s!\n", fileName);
    FailUpload(state, upload);
  }

  RunStartHandshake(state, upload);
  if (!SetReceiveTimeout(state, kUploadTimeoutMs)) FailUpload(state, upload);

  SPacket next;
  BuildNextPacket(upload, upload.sequence, next);
  for (;;) {
    if (next.failed) {
      if (next.readFailed) std::printf("Fehler beim Lesen von %s!\n", fileName);
      FailUpload(state, upload);
    }
    std::memcpy(state.sendBuffer, next.bytes, size_t(next.length));
    const int packetLength = next.length;
    const int dataLength = next.dataLength;
    const bool isEnd = next.isEnd;
    if (!SendUntilAcknowledged(state, upload, packetLength, isEnd, isEnd ? nullptr : &next)) FailUpload(state, upload);
    if (isEnd) {
      std::fclose(upload.file);
      CloseSocket(state);
      WriteStatusFile(state, eTransferOk);
    }
    // An empty file has no share to compute: its one block completes it.
    double percent = upload.size > 0 ? double(upload.acknowledged + dataLength) / double(upload.size) * 100.0
                                     : 100.0;
    WriteTransferProgress(state, percent);
    upload.acknowledged += dataLength;
    if (upload.sequenceMode) upload.sequence = (upload.sequence + 1) % 16;
  }
}

void RunUploadProgram(SRunState& state) { UploadFileBlocks(state, state.arguments[2], kProgramFamily); }
void RunUploadFirmware(SRunState& state) { UploadFileBlocks(state, state.arguments[2], kFirmwareFamily); }
void RunUploadPatch(SRunState& state) { UploadFileBlocks(state, state.arguments[2], kPatchFamily); }

}  // namespace NKelnet
