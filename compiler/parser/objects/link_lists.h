// Many short lists of objects kept in one store, so that a list costs no
// allocation of its own: a list is the position of its first entry (kEnd:
// empty), each entry holds the position of the next. The store grows in
// blocks and never copies what it holds; the entries of a list cleared go
// back to the store for the next lists, so it holds at most as many entries
// as there are in all the lists at once. An entry costs 12 bytes: a block
// keeps the objects and the next positions in two arrays, and a position is
// 32 bits wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

struct SProgramObject;

class CLinkLists {
 public:
  static constexpr std::uint32_t kEnd = UINT32_MAX;

  // `limit`: the most entries the store holds at once; past it, Add throws
  // std::bad_alloc, the answer to a want of memory. The positions fix it at
  // kEnd (2^32 - 1 entries, 48 GB); tests give a small one.
  explicit CLinkLists(std::uint32_t limit = kEnd) : limit_(limit) {}

  // Puts `object` in front of the list `head`; returns the new head.
  std::uint32_t Add(std::uint32_t head, SProgramObject* object) {
    std::uint32_t at = free_;
    if (at != kEnd) {
      free_ = Next(at);
    } else {
      if (size_ == limit_) throw std::bad_alloc();
      if (size_ % kBlock == 0) blocks_.push_back(std::unique_ptr<SBlock>(new SBlock));
      at = size_++;
    }
    SBlock& block = *blocks_[at / kBlock];
    block.objects[at % kBlock] = object;
    block.next[at % kBlock] = head;
    ++used_;
    return at;
  }
  // Gives the entries of the list `head` back; returns the empty list.
  std::uint32_t Clear(std::uint32_t head) {
    while (head != kEnd) {
      std::uint32_t& next = blocks_[head / kBlock]->next[head % kBlock];
      const std::uint32_t following = next;
      next = free_;
      free_ = head;
      head = following;
      --used_;
    }
    return kEnd;
  }
  // Gives the blocks back when no list holds an entry: a store whose lists
  // are all cleared for good costs nothing.
  void ReleaseIfUnused() {
    if (used_ != 0) return;
    std::vector<std::unique_ptr<SBlock>>().swap(blocks_);
    size_ = 0;
    free_ = kEnd;
  }
  // The object of the entry at `position`, and the position of the entry
  // after it (kEnd: the list ends).
  SProgramObject* Object(std::uint32_t position) const {
    return blocks_[position / kBlock]->objects[position % kBlock];
  }
  std::uint32_t Next(std::uint32_t position) const { return blocks_[position / kBlock]->next[position % kBlock]; }

 private:
  static constexpr std::uint32_t kBlock = 4096;
  struct SBlock {
    SProgramObject* objects[kBlock];
    std::uint32_t next[kBlock];
  };
  std::vector<std::unique_ptr<SBlock>> blocks_;
  std::uint32_t limit_;
  std::uint32_t size_ = 0;  // entries ever handed out since the blocks came
  std::uint32_t free_ = kEnd;
  std::uint32_t used_ = 0;  // entries in lists
};
