// A table from names to program objects, kept in one array of slots (open
// addressing, linear probing). A lookup reads one slot, where the node-based
// hash map reads a bucket, the node before and the node: the statement
// compiler looks a name up for every name in the program, in no order, so
// each read is a cache miss.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct SProgramObject;

class CSymbolTable {
 public:
  struct SEntry {
    std::string first;  // the name
    SProgramObject* second = nullptr;
  };
  using iterator = SEntry*;
  using const_iterator = const SEntry*;

  CSymbolTable() = default;
  CSymbolTable(const CSymbolTable&) = delete;
  CSymbolTable& operator=(const CSymbolTable&) = delete;

  // Entries stay where they are until an insertion makes the table grow.
  iterator find(const std::string& name);
  const_iterator find(const std::string& name) const;
  iterator end() { return nullptr; }
  const_iterator end() const { return nullptr; }
  std::size_t count(const std::string& name) const { return find(name) != nullptr ? 1 : 0; }
  // The object under `name`; std::out_of_range when there is none.
  SProgramObject* const& at(const std::string& name) const;
  // The object under `name`, a null entry made for it when there is none.
  SProgramObject*& operator[](const std::string& name);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();
  // Room for `count` names without growing.
  void reserve(std::size_t count);

 private:
  struct SSlot {
    std::size_t hash = 0;  // 0: free
    SEntry entry;
  };

  static std::size_t HashOf(const std::string& name);
  std::size_t FindSlot(const std::string& name, std::size_t hash) const;
  void Grow(std::size_t capacity);

  std::unique_ptr<SSlot[]> slots_;
  std::size_t capacity_ = 0;  // a power of two, or 0
  std::size_t size_ = 0;
};
