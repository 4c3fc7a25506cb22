/*
 * Implements bump allocation with free lists. Attach lays the page-class table over the front
 * pages. Allocate pops the class's free list or carves the next block from the class's current
 * page, taking a fresh page when that page runs out. Free finds the class through the block's page
 * index.
 */
#include "driver/small_block_pool.h"

bool CSmallBlockPool::Attach(void* range, std::size_t size) {
  const std::size_t pages = size / kPageSize;
  // The table takes one byte per page, at the front of the range.
  const std::size_t tablePages = (pages + kPageSize - 1) / kPageSize;
  if (range == nullptr || pages <= tablePages) return false;
  base_ = static_cast<char*>(range);
  size_ = pages * kPageSize;
  pageClass_ = reinterpret_cast<std::uint8_t*>(base_);
  nextPage_ = tablePages;
  pageCount_ = pages;
  return true;
}

void* CSmallBlockPool::Allocate(std::size_t size) {
  if (size > kLargestBlock || base_ == nullptr) return nullptr;
  // Sizes 0 to 16 map to class 0, 17 to 32 to class 1, and 1024 to class 63.
  const std::size_t index = size == 0 ? 0 : (size - 1) / kGranule;
  SClass& sizeClass = classes_[index];
  if (sizeClass.free != nullptr) {
    void* block = sizeClass.free;
    sizeClass.free = *static_cast<void**>(block);
    return block;
  }
  const std::size_t blockSize = (index + 1) * kGranule;
  // Also true on a class's first request, when next and end are both null; bytes left at a page's
  // end that are too few for a block are never used.
  if (static_cast<std::size_t>(sizeClass.end - sizeClass.next) < blockSize) {
    if (nextPage_ == pageCount_) return nullptr;
    pageClass_[nextPage_] = static_cast<std::uint8_t>(index);
    sizeClass.next = base_ + (nextPage_ << kPageShift);
    sizeClass.end = sizeClass.next + kPageSize;
    ++nextPage_;
  }
  void* block = sizeClass.next;
  sizeClass.next += blockSize;
  return block;
}

void CSmallBlockPool::Free(void* block) {
  const std::size_t page = static_cast<std::size_t>(static_cast<char*>(block) - base_) >> kPageShift;
  SClass& sizeClass = classes_[pageClass_[page]];
  *static_cast<void**>(block) = sizeClass.free;
  sizeClass.free = block;
}
