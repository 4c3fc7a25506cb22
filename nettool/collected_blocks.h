// -R into a regular file: the blocks of the Kelbox file are collected aside
// while they arrive and put into the local file only once the whole file has
// arrived, so that a transfer that fails or is stopped leaves it as it was.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NKelnet {

struct SCollectedBlocks {
  int file;          // an unnamed temporary file holding the blocks; -1 when none
  uint8_t* memory;   // the blocks in memory, where no temporary file takes them; nullptr when none
  size_t length;     // bytes collected
  size_t capacity;   // bytes memory has room for
};

// Starts collecting in an unnamed file in the folder TMPDIR names, else in
// /tmp; where none can be made there, in memory. It always starts. From then
// on the file-size limit fails a write as a full disk does instead of ending
// the process (CatchWriteSignals).
void StartCollecting(SCollectedBlocks& blocks);

// Appends one block. A temporary file that cannot take it (its file system is
// full, or the file-size limit is met) hands what it holds over to memory.
// False only when memory runs out.
bool CollectBlock(SCollectedBlocks& blocks, const uint8_t* bytes, size_t length);

// Closes the temporary file and frees the memory.
void ReleaseCollected(SCollectedBlocks& blocks);

enum EPlaceResult {
  ePlaced,      // the file holds the whole new content
  eNoRoom,      // the file system cannot hold it, or a write failed
  eNoMemory     // no memory for the list of the old file's holes
};

// Writes the collected content into target in place (its owner, permissions
// and hard links stay) and cuts it to that length. Unless it returns ePlaced,
// the old content is as before, and so is the free space, but for blocks the
// file system keeps for its own bookkeeping, provided the file system
// overwrites in place and can punch holes where the old file had them. The
// caller holds the signals meanwhile (HoldSignals).
EPlaceResult PutCollectedInPlace(const SCollectedBlocks& blocks, int target);

// Where the temporary file holding the blocks lies on target's file system,
// takes them into memory, which gives its room back to that file system:
// the room the new content lacked in place may be that. False where the
// file lies elsewhere, or there is none, or memory runs out (the blocks are
// then lost).
bool FreeRoomBeside(SCollectedBlocks& blocks, int target);

}  // namespace NKelnet
