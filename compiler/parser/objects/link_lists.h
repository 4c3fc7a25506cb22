// Many short lists of objects kept in one store, so that a list costs no
// allocation of its own: a list is the position of its first entry (kEnd:
// empty), each entry holds the position of the next. The store grows in
// blocks and never copies what it holds; the entries of a list cleared go
// back to the store for the next lists, so it holds at most as many entries
// as there are in all the lists at once.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct SProgramObject;

class CLinkLists {
 public:
  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

  struct SLink {
    SProgramObject* object;
    std::size_t next;
  };

  // Puts `object` in front of the list `head`; returns the new head.
  std::size_t Add(std::size_t head, SProgramObject* object) {
    std::size_t at = free_;
    if (at != kEnd) {
      free_ = At(at).next;
    } else {
      if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<SLink[]>(kBlock));
      at = size_++;
    }
    Entry(at) = {object, head};
    ++used_;
    return at;
  }
  // Gives the entries of the list `head` back; returns the empty list.
  std::size_t Clear(std::size_t head) {
    while (head != kEnd) {
      const std::size_t next = At(head).next;
      Entry(head).next = free_;
      free_ = head;
      head = next;
      --used_;
    }
    return kEnd;
  }
  // Gives the blocks back when no list holds an entry: a store whose lists
  // are all cleared for good costs nothing.
  void ReleaseIfUnused() {
    if (used_ != 0) return;
    std::vector<std::unique_ptr<SLink[]>>().swap(blocks_);
    size_ = 0;
    free_ = kEnd;
  }
  const SLink& At(std::size_t position) const { return blocks_[position / kBlock][position % kBlock]; }

 private:
  SLink& Entry(std::size_t position) { return blocks_[position / kBlock][position % kBlock]; }

  static constexpr std::size_t kBlock = 4096;
  std::vector<std::unique_ptr<SLink[]>> blocks_;
  std::size_t size_ = 0;
  std::size_t free_ = kEnd;
  std::size_t used_ = 0;  // entries in lists
};
