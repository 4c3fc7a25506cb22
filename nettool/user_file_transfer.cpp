// User-file transfer: -W copies a local file into a file of the Kelbox, -R a
// file of the Kelbox into a local file. Sequencing announcement, open request
// with the Kelbox name, then numbered blocks of up to 1024 bytes, stop and
// wait, at most 6 sends per packet.
#include "command_table.h"
#include "command_words.h"
#include "kelnet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace NKelnet {

namespace {

constexpr int kMaxKelboxNameLength = 63;
constexpr int kMaxBlockData = 1024;
constexpr int kBlockHeaderLength = 8;
constexpr int kMaxSends = 6;
constexpr int kMaxLinkDepth = 40;  // symbolic links followed from the local name

enum EDirection { eWriteToKelbox, eReadFromKelbox };

struct STransfer {
  EDirection direction;
  const char* localName;
  const char* kelboxName;
  const char* address;         // the address word, for the messages
  std::FILE* file;             // -W: the local file; -R: the temporary file, or a pipe or device
  char targetName[PATH_MAX];     // -R: the file written, the one a symbolic link names
  char temporaryName[PATH_MAX];  // -R: beside the target, renamed over it on completion;
                                 // empty when a pipe or device is written directly
  long long size;              // -W
  long long sent;              // -W: data bytes acknowledged
  unsigned sequence;           // 0 to 15
};

// Closes socket and file; a temporary file that was not completed is removed.
void CloseTransfer(SRunState& state, STransfer& transfer) {
  CloseSocket(state);
  if (transfer.file != nullptr) std::fclose(transfer.file);
  transfer.file = nullptr;
  if (transfer.temporaryName[0] != '\0') ::unlink(transfer.temporaryName);
  transfer.temporaryName[0] = '\0';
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

// The local file cannot be opened, written or put in place.
[[noreturn]] void LocalFileFailed(SRunState& state, STransfer& transfer) {
  std::printf("Fehler beim Oeffnen von %s!\n", transfer.localName);
  EndTransfer(state, transfer, eTransferError);
}

// -R: follows symbolic links from the local name to the file they name, so
// that the transfer writes that file and the links stay. A link that names no
// existing file names the file to create. False for a loop of links or a name
// too long.
bool FollowLinks(STransfer& transfer) {
  const size_t localLength = std::strlen(transfer.localName);
  if (localLength >= sizeof transfer.targetName) return false;
  std::memcpy(transfer.targetName, transfer.localName, localLength + 1);
  for (int depth = 0;; ++depth) {
    struct stat status;
    if (::lstat(transfer.targetName, &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    if (depth == kMaxLinkDepth) return false;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(transfer.targetName, link, sizeof link - 1);
    if (length <= 0) return false;
    link[length] = '\0';
    // A relative link is read from the directory that holds it.
    const char* slash = link[0] == '/' ? nullptr : std::strrchr(transfer.targetName, '/');
    const size_t kept = slash == nullptr ? 0 : size_t(slash - transfer.targetName) + 1;
    if (kept + size_t(length) >= sizeof transfer.targetName) return false;
    std::memcpy(transfer.targetName + kept, link, size_t(length) + 1);
  }
}

// -R: a temporary file beside the target, so that an existing file stays
// untouched until the whole Kelbox file has arrived.
bool CreateTemporaryFile(STransfer& transfer, mode_t mode) {
  int written = std::snprintf(transfer.temporaryName, sizeof transfer.temporaryName, "%s.XXXXXX",
                              transfer.targetName);
  if (written < 0 || size_t(written) >= sizeof transfer.temporaryName) {
    transfer.temporaryName[0] = '\0';
    return false;
  }
  int fd = ::mkstemp(transfer.temporaryName);
  if (fd < 0) {
    transfer.temporaryName[0] = '\0';
    return false;
  }
  ::fchmod(fd, mode);
  transfer.file = ::fdopen(fd, "wb");
  if (transfer.file == nullptr) {
    ::close(fd);
    ::unlink(transfer.temporaryName);
    transfer.temporaryName[0] = '\0';
    return false;
  }
  return true;
}

// -R, before anything is sent: the target must be a file that can be written
// and replaced, and the temporary file is created beside it. The completed
// file keeps the permissions of the file it replaces, or gets those of a newly
// created file. A pipe or device cannot be replaced and is written directly.
bool OpenLocalFileForRead(STransfer& transfer) {
  if (transfer.localName[0] == '\0' || !FollowLinks(transfer)) return false;
  mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat status;
  if (::stat(transfer.targetName, &status) == 0) {
    if (S_ISDIR(status.st_mode) || ::access(transfer.targetName, W_OK) != 0) return false;
    if (!S_ISREG(status.st_mode)) {
      transfer.file = std::fopen(transfer.targetName, "wb");
      return transfer.file != nullptr;
    }
    mode = status.st_mode & 0777;
  }
  return CreateTemporaryFile(transfer, mode);
}

// -R: the Kelbox has accepted the open request, from now on the local file
// exists (an existing one keeps its content until the transfer completes).
void EnsureLocalFileExists(const STransfer& transfer) {
  if (transfer.temporaryName[0] == '\0') return;
  int fd = ::open(transfer.targetName, O_WRONLY | O_CREAT, 0666);
  if (fd >= 0) ::close(fd);
}

// -R complete: the temporary file replaces the target.
[[noreturn]] void CompleteRead(SRunState& state, STransfer& transfer) {
  CloseSocket(state);
  bool stored = std::fclose(transfer.file) == 0;
  transfer.file = nullptr;
  if (transfer.temporaryName[0] != '\0') {
    stored = stored && std::rename(transfer.temporaryName, transfer.targetName) == 0;
    if (stored) transfer.temporaryName[0] = '\0';
  }
  if (!stored) LocalFileFailed(state, transfer);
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

// -W: builds the next packet; returns its length and whether it is the end
// of file and how many data bytes it carries.
int BuildWritePacket(SRunState& state, STransfer& transfer, bool& endReached, bool& isEnd, int& dataLength) {
  dataLength = 0;
  if (!endReached) {
    std::memset(state.sendBuffer, 0, sizeof state.sendBuffer);
    size_t read = std::fread(state.sendBuffer + kBlockHeaderLength, 1, kMaxBlockData, transfer.file);
    if (std::ferror(transfer.file)) EndTransfer(state, transfer, eTransferError);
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
      for (;;) {
        int length = ReceiveReply(state);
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
          CloseTransfer(state, transfer);
          ReportOtherReply(state, length, transfer.address);
          WriteStatusFile(state, eTransferOk);
        }
        break;  // send again
      }
    }
    if (!advanced) GiveUp(state, transfer);
  }
}

[[noreturn]] void ReadBlocks(SRunState& state, STransfer& transfer) {
  int sendsLeft = kMaxSends - 1;
  for (;;) {
    std::memset(state.sendBuffer, 0, 4);
    PutWord32(state.sendBuffer, WithSequence(eReadBlock, transfer.sequence));
    SendRequest(state, 4);
    int length = ReceiveReply(state);
    const uint32_t word = length >= 4 ? GetWord32(state.receiveBuffer) : 0;
    if (length >= 8 && length <= kBlockHeaderLength + kMaxBlockData && length % 4 == 0 &&
        WithoutSequence(word) == eReadBlockData && SequenceOf(word) == transfer.sequence) {
      const int dataLength = GetWord16(state.receiveBuffer + 4);
      // The length must fit both the block size and the datagram that carries it.
      if (dataLength > kMaxBlockData || kBlockHeaderLength + dataLength > length) {
        CloseTransfer(state, transfer);
        std::printf("Es wurde eine falsche Laengenangabe empfangen.\n");
        WriteStatusFile(state, eTransferError);
      }
      if (std::fwrite(state.receiveBuffer + kBlockHeaderLength, 1, size_t(dataLength), transfer.file) !=
          size_t(dataLength)) {
        LocalFileFailed(state, transfer);
      }
      transfer.sequence = (SequenceOf(word) + 1) % 16;
      sendsLeft = kMaxSends - 1;
      continue;
    }
    if (length == 4 && WithoutSequence(word) == eReadEndOfFile && SequenceOf(word) == transfer.sequence) {
      CompleteRead(state, transfer);
    }
    if (IsWordReply(state, length, eBusy) || IsWordReply(state, length, eTimeSyncPhase)) {
      CloseTransfer(state, transfer);
      ReportOtherReply(state, length, transfer.address);
      WriteStatusFile(state, eTransferOk);
    }
    if (sendsLeft == 0) GiveUp(state, transfer);
    --sendsLeft;
  }
}

[[noreturn]] void TransferUserFile(SRunState& state, EDirection direction) {
  STransfer transfer;
  std::memset(&transfer, 0, sizeof transfer);
  transfer.direction = direction;
  transfer.localName = state.arguments[2];
  transfer.kelboxName = state.arguments[3];
  transfer.address = state.arguments[4];

  if (direction == eWriteToKelbox) {
    // Only a regular file that can be read has a size to send.
    struct stat status;
    if (::stat(transfer.localName, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::access(transfer.localName, R_OK) != 0) {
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
  EnsureLocalFileExists(transfer);
  ReadBlocks(state, transfer);
}

}  // namespace

void RunWriteUserFile(SRunState& state) { TransferUserFile(state, eWriteToKelbox); }
void RunReadUserFile(SRunState& state) { TransferUserFile(state, eReadFromKelbox); }

}  // namespace NKelnet
