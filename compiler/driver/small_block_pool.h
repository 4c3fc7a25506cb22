// Small blocks for the compile run's operator new: blocks of up to 1 KB are
// carved from one address range, each size class from pages of its own, and
// a freed block goes onto its class's free list for the next request of that
// class. Parse trees are built and dropped line by line and program objects
// are kept to the end, so the pool reuses blocks at once and never gives
// memory back. Not thread-safe: the compile run has one thread.
#pragma once

#include <cstddef>
#include <cstdint>

class CSmallBlockPool {
 public:
  static constexpr std::size_t kGranule = 16;        // block sizes are multiples of this
  static constexpr std::size_t kLargestBlock = 1024;
  static constexpr std::size_t kPageShift = 16;      // pages of 64 KB, each for one size class

  // Takes `size` bytes at `range` (aligned to kGranule) as the pool's
  // address range; the front holds the table of page classes. Pages are
  // touched only when handed out. False when the range is too small.
  bool Attach(void* range, std::size_t size);

  // A block of at least `size` bytes, aligned to kGranule; nullptr when the
  // size is above kLargestBlock, no range is attached or the range is used up.
  void* Allocate(std::size_t size);

  bool Owns(const void* block) const {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(block) - reinterpret_cast<std::uintptr_t>(base_)) <
           size_;
  }

  // Returns a block that Owns() to its class.
  void Free(void* block);

 private:
  static constexpr std::size_t kClasses = kLargestBlock / kGranule;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageShift;

  struct SClass {
    void* free = nullptr;  // freed blocks, each holding the next one's address
    char* next = nullptr;  // not yet handed out in the class's current page
    char* end = nullptr;
  };

  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::uint8_t* pageClass_ = nullptr;  // size class of every page handed out
  std::size_t nextPage_ = 0;
  std::size_t pageCount_ = 0;
  SClass classes_[kClasses];
};
