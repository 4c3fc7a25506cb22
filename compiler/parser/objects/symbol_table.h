// A table from names to program objects: the entries in one array in the
// order they were made, and an open-addressing index of small slots (linear
// probing) that holds, for each entry, its place and part of its name's
// hash. A lookup reads one slot and the entry it names, where the node-based
// hash map reads a bucket, the node before and the node: the statement
// compiler looks a name up for every name in the program, in no order, so
// each read is a cache miss. The slots are 8 bytes each, so the index stays
// small as the table grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SProgramObject;

class CSymbolTable {
 public:
  struct SEntry {
    std::string first;  // the name
    SProgramObject* second = nullptr;
  };
  using iterator = SEntry*;
  using const_iterator = const SEntry*;

  // An entry found stays where it is until the next entry is made.
  iterator find(const std::string& name);
  const_iterator find(const std::string& name) const;
  iterator end() { return nullptr; }
  const_iterator end() const { return nullptr; }
  std::size_t count(const std::string& name) const { return find(name) != nullptr ? 1 : 0; }
  // The object under `name`; std::out_of_range when there is none.
  SProgramObject* const& at(const std::string& name) const;
  // The object under `name`, a null entry made for it when there is none.
  SProgramObject*& operator[](const std::string& name);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear();
  // Room for `count` names without growing.
  void reserve(std::size_t count);

 private:
  struct SSlot {
    std::uint32_t tag = 0;    // high half of the name's hash
    std::uint32_t entry = 0;  // entry number + 1; 0: free
  };

  // The slot that holds `name`, or the free slot where it would go.
  std::size_t FindSlot(const std::string& name, std::size_t hash) const;
  void Rebuild(std::size_t capacity);

  std::vector<SSlot> slots_;  // a power of two of them, or none
  std::vector<SEntry> entries_;
};
