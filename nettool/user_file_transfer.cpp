// User-file transfer: -W copies a local file into a file of the Kelbox, -R a
// file of the Kelbox into a local file. Sequencing announcement, open request
// with the Kelbox name, then numbered blocks of up to 1024 bytes, stop and
// wait, at most 6 sends per packet.
#include "collected_blocks.h"
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace NKelnet {

namespace {

constexpr int kMaxKelboxNameLength = 63;
constexpr int kMaxBlockData = 1024;
constexpr int kBlockHeaderLength = 8;
constexpr int kMaxSends = 6;

enum EDirection { eWriteToKelbox, eReadFromKelbox };

struct STransfer {
  EDirection direction;
  const char* localName;
  const char* kelboxName;
  const char* address;         // the address word, for the messages
  std::FILE* file;             // -W: the local file
  int localFile;               // -R: the local file, opened before anything is sent; -1 when closed
  bool collecting;             // -R into a regular file: the blocks are collected until the end;
                               // false when a pipe or device receives them as they arrive
  SCollectedBlocks collected;  // -R: the blocks so far, when collecting
  long long size;              // -W
  long long sent;              // -W: data bytes acknowledged
  unsigned sequence;           // 0 to 15
};

// Closes socket and files; the local file of -R keeps what it held.
void CloseTransfer(SRunState& state, STransfer& transfer) {
  CloseSocket(state);
  if (transfer.file != nullptr) std::fclose(transfer.file);
  transfer.file = nullptr;
  if (transfer.collecting) ReleaseCollected(transfer.collected);
  transfer.collecting = false;
  if (transfer.localFile >= 0) ::close(transfer.localFile);
  transfer.localFile = -1;
}

[[noreturn]] void EndTransfer(SRunState& state, STransfer& transfer, ETransferResult result) {
  CloseTransfer(state, transfer);
  WriteStatusFile(state, result);
}

[[noreturn]] void GiveUp(SRunState& state, STransfer& transfer) {
  CloseTransfer(state, transfer);
  std::printf("Die Uebertragung wurde abgebrochen.\n");
  WriteStatusFile(state, eTransferError);
}

// The local file cannot be opened or written.
[[noreturn]] void LocalFileFailed(SRunState& state, STransfer& transfer) {
  std::printf("Fehler beim Oeffnen von %s!\n", transfer.localName);
  EndTransfer(state, transfer, eTransferError);
}

// -R: the blocks no longer fit into memory; the local file is left as it was.
[[noreturn]] void MemoryFailed(SRunState& state, STransfer& transfer) {
  std::printf("not enough memory\n");
  EndTransfer(state, transfer, eTransferError);
}

// -R, before anything is sent: the local name is opened for writing as any
// program opens its output, created if missing but not truncated, so that
// links, pipes and devices are followed and exactly the names that cannot be
// written are refused. A regular file keeps its content until the whole
// Kelbox file has arrived; the blocks are collected meanwhile.
bool OpenLocalFileForRead(STransfer& transfer) {
  transfer.localFile = ::open(transfer.localName, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (transfer.localFile < 0) return false;
  struct stat status;
  if (::fstat(transfer.localFile, &status) != 0) return false;
  transfer.collecting = S_ISREG(status.st_mode);
  if (transfer.collecting) StartCollecting(transfer.collected);
  return true;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= size_t(written);
  }
  return true;
}

// -R: one block of data, collected or written to the pipe or device.
bool StoreBlock(STransfer& transfer, const uint8_t* bytes, size_t length) {
  if (transfer.collecting) return CollectBlock(transfer.collected, bytes, length);
  return WriteAll(transfer.localFile, bytes, length);
}

// -R complete: the content is put in place and the local file closed. The
// signals wait meanwhile; one that came ends the run once its outcome is
// printed and written to the status file.
[[noreturn]] void CompleteRead(SRunState& state, STransfer& transfer) {
  CloseSocket(state);
  HoldSignals(state);
  EPlaceResult placed = transfer.collecting ? PutCollectedInPlace(transfer.collected, transfer.localFile) : ePlaced;
  // The temporary file may take the very room the new content lacks (TMPDIR
  // on the local file's disk): it is tried again from memory.
  if (placed == eNoRoom && FreeRoomBeside(transfer.collected, transfer.localFile)) {
    placed = PutCollectedInPlace(transfer.collected, transfer.localFile);
  }
  const bool closed = ::close(transfer.localFile) == 0;
  transfer.localFile = -1;
  if (placed == eNoMemory) MemoryFailed(state, transfer);
  if (placed != ePlaced || !closed) LocalFileFailed(state, transfer);
  EndTransfer(state, transfer, eTransferOk);
}

// Common beginning: sequencing announcement and open request; returns when
// the Kelbox has opened its file.
void OpenKelboxFile(SRunState& state, STransfer& transfer) {
  PutWord32(state.sendBuffer, eAnnounceSequence);
  SendRequest(state, 4);
  int length = ReceiveReply(state);
  if (length != 4) {
    std::printf("Kelbox %s wurde nicht gefunden.\n", transfer.address);
    EndTransfer(state, transfer, eTransferOk);
  }
  if (GetWord32(state.receiveBuffer) != eAnnounceSequenceAck) {
    ReportOtherReply(state, length, transfer.address);
    EndTransfer(state, transfer, eTransferOk);
  }

  const bool writing = transfer.direction == eWriteToKelbox;
  std::memset(state.sendBuffer, 0, sizeof state.sendBuffer);
  PutWord32(state.sendBuffer, writing ? eOpenWrite : eOpenRead);
  const size_t nameLength = std::strlen(transfer.kelboxName);
  std::memcpy(state.sendBuffer + 4, transfer.kelboxName, nameLength);
  SendRequest(state, int(4 + (nameLength + 3) / 4 * 4));
  length = ReceiveReply(state);
  if (IsWordReply(state, length, writing ? eOpenWriteDone : eOpenReadDone)) return;
  if (writing && IsWordReply(state, length, eOpenWriteRefused)) {
    std::printf("Die Datei %s kann nicht geschrieben werden.\n", transfer.kelboxName);
  } else if (!writing && IsWordReply(state, length, eOpenReadRefused)) {
    std::printf("Die Datei %s kann nicht zum Lesen geoeffnet werden.\n", transfer.kelboxName);
  } else if (length == 4) {
    ReportOtherReply(state, length, transfer.address);
  } else {
    std::printf("Kelbox %s wurde nicht gefunden.\n", transfer.address);
  }
  EndTransfer(state, transfer, eTransferOk);
}

// The Kelbox answered a block, once the file was open, that it is busy or
// in its time synchronisation: the transfer stops with the file incomplete
// on one side, a failure, however its message reads.
[[noreturn]] void StoppedByKelbox(SRunState& state, STransfer& transfer, int length) {
  CloseTransfer(state, transfer);
  ReportOtherReply(state, length, transfer.address);
  WriteStatusFile(state, eTransferError);
}

// -W: builds the next packet; returns its length and whether it is the end
// of file and how many data bytes it carries.
int BuildWritePacket(SRunState& state, STransfer& transfer, bool& endReached, bool& isEnd, int& dataLength) {
  dataLength = 0;
  if (!endReached) {
    std::memset(state.sendBuffer, 0, sizeof state.sendBuffer);
    size_t read = std::fread(state.sendBuffer + kBlockHeaderLength, 1, kMaxBlockData, transfer.file);
    if (std::ferror(transfer.file)) {
      std::printf("Fehler beim Lesen von %s!\n", transfer.localName);
      EndTransfer(state, transfer, eTransferError);
    }
    if (read < size_t(kMaxBlockData)) endReached = true;
    dataLength = int(read);
  }
  isEnd = dataLength == 0;
  if (isEnd) {
    PutWord32(state.sendBuffer, WithSequence(eWriteEnd, transfer.sequence));
    return 4;
  }
  PutWord32(state.sendBuffer, WithSequence(eWriteBlock, transfer.sequence));
  PutWord16(state.sendBuffer + 4, uint16_t(dataLength));
  PutWord16(state.sendBuffer + 6, 0);
  return kBlockHeaderLength + (dataLength + 3) / 4 * 4;
}

[[noreturn]] void WriteBlocks(SRunState& state, STransfer& transfer) {
  bool endReached = false;
  for (;;) {
    bool isEnd = false;
    int dataLength = 0;
    const int packetLength = BuildWritePacket(state, transfer, endReached, isEnd, dataLength);
    const unsigned previous = (transfer.sequence + 15) % 16;
    bool advanced = false;
    for (int sends = 0; sends < kMaxSends && !advanced; ++sends) {
      SendRequest(state, packetLength);
      const long long deadline = ReplyDeadline(state);
      for (;;) {
        int length = ReceiveReplyBy(state, deadline);
        const uint32_t word = length == 4 ? GetWord32(state.receiveBuffer) : 0;
        const uint32_t kind = WithoutSequence(word);
        const bool current = length == 4 && SequenceOf(word) == transfer.sequence;
        if (!isEnd && current && kind == eWriteBlockAck) {
          double percent = transfer.size > 0
                               ? double(transfer.sent + dataLength) / double(transfer.size) * 100.0
                               : 100.0;
          WriteTransferProgress(state, percent);
          transfer.sent += dataLength;
          transfer.sequence = (transfer.sequence + 1) % 16;
          advanced = true;
          break;
        }
        if (isEnd && current && kind == eWriteStored) EndTransfer(state, transfer, eTransferOk);
        if (isEnd && current && kind == eWriteNotStored) {
          std::printf("Die Datei %s konnte nicht geschrieben werden!\n", transfer.kelboxName);
          EndTransfer(state, transfer, eTransferError);
        }
        if (length == 4 && SequenceOf(word) == previous &&
            (kind == eWriteBlockAck || kind == eWriteStored || kind == eWriteNotStored)) {
          continue;  // a late answer to the previous packet
        }
        if (IsWordReply(state, length, eBusy) || IsWordReply(state, length, eTimeSyncPhase)) {
          StoppedByKelbox(state, transfer, length);
        }
        break;  // send again
      }
    }
    if (!advanced) GiveUp(state, transfer);
  }
}

[[noreturn]] void ReadBlocks(SRunState& state, STransfer& transfer) {
  int sendsLeft = kMaxSends - 1;
  bool blockRead = false;
  for (;;) {
    std::memset(state.sendBuffer, 0, 4);
    PutWord32(state.sendBuffer, WithSequence(eReadBlock, transfer.sequence));
    SendRequest(state, 4);
    const long long deadline = ReplyDeadline(state);
    int length = 0;
    uint32_t word = 0;
    for (;;) {
      length = ReceiveReplyBy(state, deadline);
      word = length >= 4 ? GetWord32(state.receiveBuffer) : 0;
      // A late answer to the request before (the block already stored,
      // doubled by the network or answering a request sent again): this
      // request's answer may still come, as for -W. Sent again for it,
      // each such block would be answered by one more late block for the
      // rest of the file, and six of them would end the transfer. They are
      // passed over within this request's time-out.
      const bool late = blockRead && length >= 8 && WithoutSequence(word) == eReadBlockData &&
                        SequenceOf(word) == (transfer.sequence + 15) % 16;
      if (!late) break;
    }
    if (length >= 8 && length <= kBlockHeaderLength + kMaxBlockData && length % 4 == 0 &&
        WithoutSequence(word) == eReadBlockData && SequenceOf(word) == transfer.sequence) {
      const int dataLength = GetWord16(state.receiveBuffer + 4);
      // The length must fit both the block size and the datagram that carries it.
      if (dataLength > kMaxBlockData || kBlockHeaderLength + dataLength > length) {
        CloseTransfer(state, transfer);
        std::printf("Es wurde eine falsche Laengenangabe empfangen.\n");
        WriteStatusFile(state, eTransferError);
      }
      if (!StoreBlock(transfer, state.receiveBuffer + kBlockHeaderLength, size_t(dataLength))) {
        if (transfer.collecting) MemoryFailed(state, transfer);
        LocalFileFailed(state, transfer);
      }
      transfer.sequence = (SequenceOf(word) + 1) % 16;
      sendsLeft = kMaxSends - 1;
      blockRead = true;
      continue;
    }
    if (length == 4 && WithoutSequence(word) == eReadEndOfFile && SequenceOf(word) == transfer.sequence) {
      CompleteRead(state, transfer);
    }
    if (IsWordReply(state, length, eBusy) || IsWordReply(state, length, eTimeSyncPhase)) {
      StoppedByKelbox(state, transfer, length);
    }
    if (sendsLeft == 0) GiveUp(state, transfer);
    --sendsLeft;
  }
}

[[noreturn]] void TransferUserFile(SRunState& state, EDirection direction) {
  STransfer transfer;
  std::memset(&transfer, 0, sizeof transfer);
  transfer.localFile = -1;
  transfer.direction = direction;
  transfer.localName = state.arguments[2];
  transfer.kelboxName = state.arguments[3];
  transfer.address = state.arguments[4];

  if (direction == eWriteToKelbox) {
    // Only a regular file has a size to send; one that may not be read has
    // one too, and fails at the open.
    struct stat status;
    if (::stat(transfer.localName, &status) != 0 || !S_ISREG(status.st_mode)) {
      std::printf("Die Groesse von %s konnte nicht ermittelt werden!\n", transfer.localName);
      EndTransfer(state, transfer, eTransferError);
    }
    transfer.size = status.st_size;
  }
  if (std::strlen(transfer.kelboxName) > size_t(kMaxKelboxNameLength)) {
    std::printf("Der Dateiname %s ist laenger als 63 Zeichen!\n", transfer.kelboxName);
    EndTransfer(state, transfer, eTransferError);
  }
  bool opened = direction == eWriteToKelbox ? (transfer.file = std::fopen(transfer.localName, "rb")) != nullptr
                                            : OpenLocalFileForRead(transfer);
  if (!opened) LocalFileFailed(state, transfer);

  OpenKelboxFile(state, transfer);
  if (direction == eWriteToKelbox) WriteBlocks(state, transfer);
  ReadBlocks(state, transfer);
}

}  // namespace

void RunWriteUserFile(SRunState& state) { TransferUserFile(state, eWriteToKelbox); }
void RunReadUserFile(SRunState& state) { TransferUserFile(state, eReadFromKelbox); }

}  // namespace NKelnet
