// -R into a regular file: collecting the blocks aside and putting them in
// place once the whole Kelbox file has arrived.
#include "collected_blocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace NKelnet {

namespace {

constexpr size_t kFirstMemory = 65536;

// Reads or writes all length bytes at offset, through short counts (call is
// pread or pwrite).
template <typename Call, typename Byte>
bool WholeAt(Call call, int fd, Byte* bytes, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t done = call(fd, bytes, length, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    length -= size_t(done);
    offset += done;
  }
  return true;
}

bool WriteAllAt(int fd, const uint8_t* bytes, size_t length, off_t offset) {
  return WholeAt(::pwrite, fd, bytes, length, offset);
}

bool ReadAllAt(int fd, uint8_t* bytes, size_t length, off_t offset) { return WholeAt(::pread, fd, bytes, length, offset); }

// An unnamed file in folder, gone with its descriptor: O_TMPFILE where the
// file system has it, else a unique name removed at once. -1 when neither.
int OpenUnnamedFile(const char* folder) {
  int fd = ::open(folder, O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  char path[PATH_MAX];
  if (std::snprintf(path, sizeof path, "%s/kelnet.XXXXXX", folder) >= int(sizeof path)) return -1;
  fd = ::mkostemp(path, O_CLOEXEC);
  if (fd >= 0) ::unlink(path);
  return fd;
}

// Room in memory for needed bytes.
bool GrowMemory(SCollectedBlocks& blocks, size_t needed) {
  if (needed <= blocks.capacity) return true;
  const size_t capacity = std::max({needed, blocks.capacity * 2, kFirstMemory});
  void* grown = std::realloc(blocks.memory, capacity);
  if (grown == nullptr) return false;
  blocks.memory = static_cast<uint8_t*>(grown);
  blocks.capacity = capacity;
  return true;
}

// The temporary file's content goes to memory; the file is closed.
bool MoveIntoMemory(SCollectedBlocks& blocks) {
  const bool moved = GrowMemory(blocks, blocks.length) && ReadAllAt(blocks.file, blocks.memory, blocks.length, 0);
  ::close(blocks.file);
  blocks.file = -1;
  return moved;
}

// Writes the collected bytes from offset from up to offset to into target,
// at the same offsets.
bool CopyToTarget(const SCollectedBlocks& blocks, int target, off_t from, off_t to) {
  if (from >= to) return true;
  if (blocks.file < 0) return WriteAllAt(target, blocks.memory + from, size_t(to - from), from);
  uint8_t buffer[65536];
  while (from < to) {
    const size_t length = size_t(std::min(off_t(sizeof buffer), to - from));
    if (!ReadAllAt(blocks.file, buffer, length, from) || !WriteAllAt(target, buffer, length, from)) return false;
    from += off_t(length);
  }
  return true;
}

enum EReservation { eReserved, eCannotReserve, eNoSpace };

// Reserves the disk space for length bytes of the file without changing its
// size or content. Some file systems cannot (ext2, many network and FUSE
// file systems); a refused reservation may have taken part of the space.
EReservation ReserveSpace(int fd, off_t length) {
  if (length == 0) return eReserved;
  for (;;) {
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return eReserved;
    if (errno == EINTR) continue;
    return errno == EOPNOTSUPP || errno == ENOSYS ? eCannotReserve : eNoSpace;
  }
}

// Cuts the file back to length, which also gives back the blocks reserved
// beyond it.
void CutBack(int fd, off_t length) {
  while (::ftruncate(fd, length) != 0 && errno == EINTR) {
  }
}

}  // namespace

void StartCollecting(SCollectedBlocks& blocks) {
  std::memset(&blocks, 0, sizeof blocks);
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  blocks.file = OpenUnnamedFile(folder);
}

bool CollectBlock(SCollectedBlocks& blocks, const uint8_t* bytes, size_t length) {
  if (blocks.file >= 0) {
    if (WriteAllAt(blocks.file, bytes, length, off_t(blocks.length))) {
      blocks.length += length;
      return true;
    }
    if (!MoveIntoMemory(blocks)) return false;
  }
  if (!GrowMemory(blocks, blocks.length + length)) return false;
  if (length > 0) std::memcpy(blocks.memory + blocks.length, bytes, length);
  blocks.length += length;
  return true;
}

void ReleaseCollected(SCollectedBlocks& blocks) {
  if (blocks.file >= 0) ::close(blocks.file);
  std::free(blocks.memory);
  std::memset(&blocks, 0, sizeof blocks);
  blocks.file = -1;
}

// The part beyond the old end (when the file grows) is written first, and
// with no reservation made it is flushed, so that a full disk is found while
// the old part is untouched: the file is then cut back to its old length,
// which also gives back what a refused reservation took. Only then is the
// old part overwritten, which needs no new space.
bool PutCollectedInPlace(const SCollectedBlocks& blocks, int target) {
  struct stat status;
  if (::fstat(target, &status) != 0) return false;
  const off_t oldLength = status.st_size;
  const off_t newLength = off_t(blocks.length);
  const EReservation reservation = ReserveSpace(target, newLength);
  bool grown = reservation != eNoSpace;
  if (grown && newLength > oldLength) {
    grown = CopyToTarget(blocks, target, oldLength, newLength) &&
            (reservation == eReserved || ::fdatasync(target) == 0);
  }
  if (!grown) {
    CutBack(target, oldLength);
    return false;
  }
  return CopyToTarget(blocks, target, 0, std::min(oldLength, newLength)) && ::ftruncate(target, newLength) == 0;
}

void HoldStopSignals(sigset_t& previous) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &previous);
}

void ReleaseStopSignals(const sigset_t& previous) { sigprocmask(SIG_SETMASK, &previous, nullptr); }

}  // namespace NKelnet
