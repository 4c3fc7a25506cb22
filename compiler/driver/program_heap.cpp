#include "driver/program_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "core/address_space.h"
#include "driver/foreign_allocator.h"

#ifndef KELCOMP_FOREIGN_ALLOCATOR
namespace {

constexpr std::size_t kHeapStep = std::size_t{1} << 30;  // address space: pages are backed when touched
// Under a memory limit (ulimit -v or -d) the step is at most this share
// of the room left: the heap's last step may reach that far beyond what the
// compile uses, and a step that does not fit fails the block that asked for
// it, although the block alone would fit.
constexpr std::size_t kHeapStepShareOfFreeSpace = 64;
constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace
#endif

void PrepareProgramHeap() {
#ifndef KELCOMP_FOREIGN_ALLOCATOR
  // Blocks up to 32 MB come from the heap, not from a mapping of their own.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock)) != 1) return;
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  const std::size_t step = ReservationWithin(kHeapStep, kHeapStepShareOfFreeSpace);
  mallopt(M_TOP_PAD, static_cast<int>(step));
  // A step below a huge page gains nothing from the advice below, and the
  // first block's megabyte would be taken from the room that a small limit
  // leaves to the large stack.
  if (step < kHugePage) return;
  const auto first = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // One block larger than the free top of the heap makes it grow by a step
  // (volatile: the pair must not be optimised away).
  void* volatile grow = std::malloc(std::size_t{1} << 20);
  std::free(grow);
  const auto last = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t begin = (first + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = last & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}
