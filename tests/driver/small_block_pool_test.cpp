#include "driver/small_block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr std::size_t kPage = std::size_t{1} << CSmallBlockPool::kPageShift;

// A pool over a buffer of `pages` pages (the first holds the page table).
struct SPoolFixture {
  explicit SPoolFixture(std::size_t pages) : storage(pages * kPage / sizeof(std::uint64_t)) {
    attached = pool.Attach(storage.data(), pages * kPage);
  }
  std::vector<std::uint64_t> storage;
  CSmallBlockPool pool;
  bool attached = false;
};

TEST(SmallBlockPool, HandsOutAlignedDisjointBlocksOfEverySmallSize) {
  SPoolFixture f(80);
  ASSERT_TRUE(f.attached);
  std::set<std::uintptr_t> seen;
  for (std::size_t size : {0, 1, 15, 16, 17, 48, 272, 1000, 1024}) {
    for (int i = 0; i < 3; ++i) {
      auto* block = static_cast<unsigned char*>(f.pool.Allocate(size));
      ASSERT_NE(block, nullptr) << size;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % CSmallBlockPool::kGranule, 0u);
      EXPECT_TRUE(f.pool.Owns(block));
      std::memset(block, 0xAB, size);  // the whole size is writable (ASan checks the buffer's end)
      EXPECT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(block)).second);
    }
  }
}

TEST(SmallBlockPool, LargeBlocksAndForeignAddressesAreNotItsOwn) {
  SPoolFixture f(4);
  EXPECT_EQ(f.pool.Allocate(1025), nullptr);
  int local = 0;
  EXPECT_FALSE(f.pool.Owns(&local));
  CSmallBlockPool detached;
  EXPECT_EQ(detached.Allocate(8), nullptr);
  EXPECT_FALSE(detached.Owns(&local));
  EXPECT_FALSE(detached.Attach(f.storage.data(), kPage));  // nothing left beside the table
}

TEST(SmallBlockPool, AFreedBlockServesTheNextRequestOfItsClassOnly) {
  SPoolFixture f(8);
  void* a = f.pool.Allocate(40);  // class of 48 bytes
  void* b = f.pool.Allocate(100);
  f.pool.Free(a);
  void* other = f.pool.Allocate(20);  // another class: a fresh block
  EXPECT_NE(other, a);
  EXPECT_EQ(f.pool.Allocate(33), a);  // same class
  f.pool.Free(b);
  f.pool.Free(other);
  EXPECT_EQ(f.pool.Allocate(20), other);
  EXPECT_EQ(f.pool.Allocate(112), b);
}

TEST(SmallBlockPool, UsedUpRangeAnswersNullThenStillReusesFreedBlocks) {
  SPoolFixture f(3);  // the table page and two block pages
  std::vector<void*> blocks;
  while (void* block = f.pool.Allocate(1024)) blocks.push_back(block);
  EXPECT_EQ(blocks.size(), 2 * kPage / 1024);
  EXPECT_EQ(f.pool.Allocate(16), nullptr);  // no page left for another class
  f.pool.Free(blocks[5]);
  EXPECT_EQ(f.pool.Allocate(1010), blocks[5]);  // rounds up to the same class
}

}  // namespace
