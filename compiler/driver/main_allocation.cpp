// Kelcomp's operator new and delete: small blocks come from a
// CSmallBlockPool, larger ones from the C library. A compile run makes and
// drops millions of small blocks (parse trees, texts, program objects);
// the pool serves them in a few instructions. Linked into kelcomp alone;
// nothing here under a sanitizer, whose allocator must see every block.
#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "core/address_space.h"
#include "driver/foreign_allocator.h"
#include "driver/small_block_pool.h"

#ifndef KELCOMP_FOREIGN_ALLOCATOR
namespace {

constexpr std::size_t kPoolRange = std::size_t{4} << 30;  // address space; pages are backed when touched
// Under a memory limit (ulimit -v or -d) the pool takes at most this share
// of the room left, since its range counts whole against the limit, used or
// not, and blocks above the pool's sizes cannot use it; the C library's heap
// serves what the pool cannot.
constexpr std::size_t kPoolShareOfFreeSpace = 64;

// Constant-initialised: ready before any other object of the program is
// built, since operator new runs during their construction.
CSmallBlockPool gPool;
bool gPoolTried = false;

void AttachPool() {
  gPoolTried = true;
  const std::size_t size = ReservationWithin(kPoolRange, kPoolShareOfFreeSpace);
  if (size == 0) return;
  void* range = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return;
  madvise(range, size, MADV_HUGEPAGE);
  gPool.Attach(range, size);
}

void* Allocate(std::size_t size) {
  if (!gPoolTried) AttachPool();
  if (void* block = gPool.Allocate(size)) return block;
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  if (gPool.Owns(block)) {
    gPool.Free(block);
  } else {
    std::free(block);
  }
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
#endif
