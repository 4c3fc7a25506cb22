// -R into a regular file: collecting the blocks aside and putting them in
// place once the whole Kelbox file has arrived.
#include "collected_blocks.h"

#include "kelnet.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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
// file system has it, else a unique name removed at once; the signals wait
// in between, so that none leaves the name behind. -1 when neither.
int OpenUnnamedFile(const char* folder) {
  int fd = ::open(folder, O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  char path[PATH_MAX];
  if (std::snprintf(path, sizeof path, "%s/kelnet.XXXXXX", folder) >= int(sizeof path)) return -1;
  sigset_t held;
  sigset_t previous;
  FillHeldSignals(held);
  sigprocmask(SIG_BLOCK, &held, &previous);
  fd = ::mkostemp(path, O_CLOEXEC);
  if (fd >= 0) ::unlink(path);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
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

// Cuts the file back to length, which also gives back the blocks reserved
// beyond it.
void CutBack(int fd, off_t length) {
  while (::ftruncate(fd, length) != 0 && errno == EINTR) {
  }
}

off_t RoundUp(off_t value, off_t unit) { return (value + unit - 1) / unit * unit; }

// The holes of the old content, each whole: from its first byte up to the
// data after it, or to the end of the file's last block. Punching them again
// gives back what filling or reserving took in them, also the blocks that
// the file system took to keep track of them (indirect blocks), which
// punching only the filled part of a hole can leave.
struct SHoles {
  off_t (*spans)[2];  // start and end of each hole
  size_t count;
  size_t capacity;
};

bool AddHole(SHoles& holes, off_t start, off_t end) {
  if (holes.count == holes.capacity) {
    const size_t capacity = std::max(holes.capacity * 2, size_t(16));
    void* grown = std::realloc(holes.spans, capacity * sizeof holes.spans[0]);
    if (grown == nullptr) return false;
    holes.spans = static_cast<off_t(*)[2]>(grown);
    holes.capacity = capacity;
  }
  holes.spans[holes.count][0] = start;
  holes.spans[holes.count][1] = end;
  ++holes.count;
  return true;
}

// Lists the holes that begin before keep, the length of the old content the
// new one overwrites. A file system without SEEK_HOLE shows none. False when
// memory runs out.
bool FindHoles(int fd, off_t oldLength, off_t keep, off_t block, SHoles& holes) {
  holes.count = 0;
  off_t at = 0;
  while (at < keep) {
    const off_t hole = ::lseek(fd, at, SEEK_HOLE);
    if (hole < 0 || hole >= keep) break;
    off_t data = ::lseek(fd, hole, SEEK_DATA);
    if (data < 0) data = RoundUp(oldLength, block);  // a hole up to the end
    if (data <= hole) break;
    if (!AddHole(holes, hole, data)) return false;
    at = data;
  }
  return true;
}

// Writes zeros into the holes up to keep, which changes no byte of the
// content but takes the blocks that the new content will need there.
bool FillHoles(int fd, const SHoles& holes, off_t keep) {
  static const uint8_t zeros[65536] = {};
  for (size_t i = 0; i < holes.count; ++i) {
    const off_t end = std::min(holes.spans[i][1], keep);
    for (off_t at = holes.spans[i][0]; at < end;) {
      const size_t length = size_t(std::min(off_t(sizeof zeros), end - at));
      if (!WriteAllAt(fd, zeros, length, at)) return false;
      at += off_t(length);
    }
  }
  return true;
}

// Makes the holes holes again, giving back what filling or reserving took.
void PunchHoles(int fd, const SHoles& holes) {
  for (size_t i = 0; i < holes.count; ++i) {
    const off_t start = holes.spans[i][0];
    const off_t length = holes.spans[i][1] - start;
    while (::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, start, length) != 0 && errno == EINTR) {
    }
  }
}

int Fallocate(int fd, int mode, off_t start, off_t length) {
  for (;;) {
    if (::fallocate(fd, mode, start, length) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// The ranges of the file that the file system has space for, in order: its
// extents, written or not (FIEMAP), from `from` up to `to`. False when the
// file system cannot map its files (tmpfs), or memory runs out (noMemory).
bool MapExtents(int fd, off_t from, off_t to, SHoles& extents, bool& noMemory) {
  constexpr unsigned kBatch = 64;
  union {
    struct fiemap map;
    uint8_t room[sizeof(struct fiemap) + kBatch * sizeof(struct fiemap_extent)];
  } request;
  extents.count = 0;
  off_t at = from;
  while (at < to) {
    std::memset(&request, 0, sizeof request);
    request.map.fm_start = uint64_t(at);
    request.map.fm_length = uint64_t(to - at);
    request.map.fm_extent_count = kBatch;
    if (::ioctl(fd, FS_IOC_FIEMAP, &request.map) != 0) return false;
    const unsigned mapped = request.map.fm_mapped_extents;
    if (mapped == 0) break;
    bool last = false;
    for (unsigned i = 0; i < mapped; ++i) {
      const struct fiemap_extent& extent = request.map.fm_extents[i];
      const off_t start = off_t(extent.fe_logical);
      const off_t end = start + off_t(extent.fe_length);
      if (!AddHole(extents, start, end)) {
        noMemory = true;
        return false;
      }
      at = std::max(at, end);
      last = last || (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
    }
    if (last || mapped < kBatch) break;
  }
  return true;
}

// Takes out of the holes the ranges that the extents cover. SEEK_HOLE shows
// unwritten extents (space that fallocate or xfs preallocation reserved) as
// holes; they are not kelnet's to give back.
bool LeaveOutExtents(SHoles& holes, const SHoles& extents) {
  SHoles left = {};
  size_t e = 0;
  for (size_t i = 0; i < holes.count; ++i) {
    off_t at = holes.spans[i][0];
    const off_t end = holes.spans[i][1];
    while (e < extents.count && extents.spans[e][1] <= at) ++e;
    for (size_t k = e; k < extents.count && extents.spans[k][0] < end && at < end; ++k) {
      if (extents.spans[k][0] > at && !AddHole(left, at, extents.spans[k][0])) {
        std::free(left.spans);
        return false;
      }
      at = std::max(at, extents.spans[k][1]);
    }
    if (at < end && !AddHole(left, at, end)) {
      std::free(left.spans);
      return false;
    }
  }
  std::free(holes.spans);
  holes = left;
  return true;
}

// The bytes of the file's data, SEEK_DATA's ranges rounded out to whole
// blocks.
off_t DataBytes(int fd, off_t length, off_t block) {
  off_t bytes = 0;
  off_t at = 0;
  while (at < length) {
    const off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0) break;
    off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0) hole = length;
    bytes += RoundUp(hole, block) - data / block * block;
    at = hole;
  }
  return bytes;
}

off_t AllocatedBytes(int fd) {
  struct stat status;
  return ::fstat(fd, &status) == 0 ? off_t(status.st_blocks) * 512 : -1;
}

// Without FIEMAP (tmpfs) a reserved range shows only in the file's block
// count, which then exceeds its data. Each block of the holes is then tried
// alone: reserved and, where that took space, a hole, given back at once.
// Only as many reserved blocks are looked for as the count shows.
bool LeaveOutReservedBlocks(int fd, off_t oldLength, off_t block, SHoles& holes) {
  off_t reserved = AllocatedBytes(fd) - DataBytes(fd, oldLength, block);
  if (reserved <= 0) return true;
  SHoles left = {};
  for (size_t i = 0; i < holes.count; ++i) {
    for (off_t at = holes.spans[i][0]; at < holes.spans[i][1];) {
      const off_t end = reserved > 0 ? std::min(RoundUp(at + 1, block), holes.spans[i][1]) : holes.spans[i][1];
      bool hole = true;
      if (reserved > 0) {
        const off_t before = AllocatedBytes(fd);
        const int refused = Fallocate(fd, FALLOC_FL_KEEP_SIZE, at, end - at);
        const off_t taken = refused == 0 ? AllocatedBytes(fd) - before : 0;
        if (refused == 0 && taken > 0) Fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, end - at);
        if (refused == EOPNOTSUPP || refused == ENOSYS) reserved = 0;  // nothing to tell them apart by
        hole = refused != 0 || taken > 0;
        if (!hole) reserved -= end - at;
      }
      if (hole) {
        if (left.count > 0 && left.spans[left.count - 1][1] == at) {
          left.spans[left.count - 1][1] = end;
        } else if (!AddHole(left, at, end)) {
          std::free(left.spans);
          return false;
        }
      }
      at = end;
    }
  }
  std::free(holes.spans);
  holes = left;
  return true;
}

// Keeps in the list only the holes proper: what the file system has space
// for stays reserved after a failure. False when memory runs out.
bool LeaveOutReservedRanges(int fd, off_t oldLength, off_t block, SHoles& holes) {
  if (holes.count == 0) return true;
  SHoles extents = {};
  bool noMemory = false;
  const bool mapped = MapExtents(fd, holes.spans[0][0], holes.spans[holes.count - 1][1], extents, noMemory);
  const bool left = mapped ? LeaveOutExtents(holes, extents)
                           : !noMemory && LeaveOutReservedBlocks(fd, oldLength, block, holes);
  std::free(extents.spans);
  return left;
}

enum EReservation { eReserved, eCannotReserve, eNoSpace };

// Reserves the disk space that the new content needs beyond what the file
// has, without changing its size or content: its holes up to keep and,
// when it grows, the part beyond its end. Some file systems cannot (ext2,
// many network and FUSE file systems); a refused reservation may have taken
// part of the space, in the holes or beyond the end. The ranges the old
// file had reserved are not asked for again: tmpfs gives back all that a
// failed call covered that holds no data, reserved before or not.
EReservation ReserveSpace(int fd, const SHoles& holes, off_t keep, off_t oldLength, off_t newLength) {
  for (size_t i = 0; i <= holes.count; ++i) {
    const off_t start = i < holes.count ? holes.spans[i][0] : oldLength;
    const off_t end = i < holes.count ? std::min(holes.spans[i][1], keep) : newLength;
    if (start >= end) continue;
    const int refused = Fallocate(fd, FALLOC_FL_KEEP_SIZE, start, end - start);
    if (refused != 0) return refused == EOPNOTSUPP || refused == ENOSYS ? eCannotReserve : eNoSpace;
  }
  return eReserved;
}

// Data not yet written back can look like a hole to SEEK_HOLE (ext4 files
// without extents), and filling or punching such a "hole" would lose it:
// where any hole shows, the file is flushed and its holes listed again,
// which then are holes; the ranges reserved in them are left out.
// eNoMemory, eNoRoom when the flush fails, else ePlaced.
EPlaceResult FindTrueHoles(int fd, off_t oldLength, off_t keep, off_t block, SHoles& holes) {
  if (!FindHoles(fd, oldLength, keep, block, holes)) return eNoMemory;
  if (holes.count == 0) return ePlaced;
  if (::fdatasync(fd) != 0) return eNoRoom;
  if (!FindHoles(fd, oldLength, keep, block, holes)) return eNoMemory;
  return LeaveOutReservedRanges(fd, oldLength, block, holes) ? ePlaced : eNoMemory;
}

// Whether the file-size limit lets a file grow to length bytes. A write that
// ends beyond the limit fails wherever it begins, also over old bytes.
bool WithinFileSizeLimit(off_t length) {
  struct rlimit limit;
  return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         rlim_t(length) <= limit.rlim_cur;
}

}  // namespace

void StartCollecting(SCollectedBlocks& blocks) {
  std::memset(&blocks, 0, sizeof blocks);
  CatchWriteSignals();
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

bool FreeRoomBeside(SCollectedBlocks& blocks, int target) {
  struct stat held;
  struct stat status;
  if (blocks.file < 0 || ::fstat(blocks.file, &held) != 0 || ::fstat(target, &status) != 0) return false;
  return held.st_dev == status.st_dev && MoveIntoMemory(blocks);
}

void ReleaseCollected(SCollectedBlocks& blocks) {
  if (blocks.file >= 0) ::close(blocks.file);
  std::free(blocks.memory);
  std::memset(&blocks, 0, sizeof blocks);
  blocks.file = -1;
}

// Everything that could fail comes first, while the old content is
// untouched. A file-size limit below the new length ends it at once. Then
// the space: with a reservation it is made for the holes of the old part and
// the part beyond the old end; without one the holes are filled with zeros
// and the part beyond the old end (when the file grows) is written, both
// flushed, so that a full disk is found now. A failure there makes the old
// holes holes again (not the ranges the old file had reserved) and cuts the
// file back to its old length, which gives back what was taken (also the
// indirect blocks that punching leaves in files without extents).
// Only then is the old part overwritten, which needs no new space, and no
// write reaches beyond the new length.
EPlaceResult PutCollectedInPlace(const SCollectedBlocks& blocks, int target) {
  struct stat status;
  if (::fstat(target, &status) != 0) return eNoRoom;
  const off_t oldLength = status.st_size;
  const off_t newLength = off_t(blocks.length);
  if (!WithinFileSizeLimit(newLength)) return eNoRoom;
  const off_t keep = std::min(oldLength, newLength);
  const off_t block = status.st_blksize > 0 ? off_t(status.st_blksize) : 4096;
  SHoles holes = {};
  const EPlaceResult listed = FindTrueHoles(target, oldLength, keep, block, holes);
  if (listed != ePlaced) {
    std::free(holes.spans);
    return listed;
  }
  const EReservation reservation = ReserveSpace(target, holes, keep, oldLength, newLength);
  bool ready = reservation != eNoSpace;
  if (ready && reservation == eCannotReserve) ready = FillHoles(target, holes, keep);
  if (ready && newLength > oldLength) ready = CopyToTarget(blocks, target, oldLength, newLength);
  if (ready && reservation == eCannotReserve && (holes.count > 0 || newLength > oldLength)) {
    ready = ::fdatasync(target) == 0;
  }
  if (!ready) {
    PunchHoles(target, holes);
    CutBack(target, oldLength);
  }
  std::free(holes.spans);
  if (!ready) return eNoRoom;
  return CopyToTarget(blocks, target, 0, keep) && ::ftruncate(target, newLength) == 0 ? ePlaced : eNoRoom;
}

}  // namespace NKelnet
