/*
 * Keeps the entries in one slot array and probes linearly from hash & (capacity - 1), so capacity
 * stays a power of two. A slot with hash 0 is free, so HashOf turns a zero hash into 1. operator[]
 * grows the table before an insertion would fill five eighths of it, so every probe meets a free
 * slot.
 */
#include "parser/symbol_table.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t kFirstCapacity = 64;

// At most 5 of 8 slots in use: probe runs stay short.
bool Crowded(std::size_t size, std::size_t capacity) { return size * 8 >= capacity * 5; }

}  // namespace

std::size_t CSymbolTable::HashOf(const std::string& name) {
  const std::size_t hash = std::hash<std::string>()(name);
  return hash == 0 ? 1 : hash;
}

// The slot that holds `name`, or the free slot where it would go.
std::size_t CSymbolTable::FindSlot(const std::string& name, std::size_t hash) const {
  const std::size_t mask = capacity_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const SSlot& slot = slots_[i];
    if (slot.hash == 0 || (slot.hash == hash && slot.entry.first == name)) return i;
  }
}

CSymbolTable::iterator CSymbolTable::find(const std::string& name) {
  return const_cast<iterator>(static_cast<const CSymbolTable*>(this)->find(name));
}

CSymbolTable::const_iterator CSymbolTable::find(const std::string& name) const {
  // A table that never had an insertion or reserve has no slot array yet, so it must not be
  // probed.
  if (size_ == 0) return nullptr;
  const SSlot& slot = slots_[FindSlot(name, HashOf(name))];
  return slot.hash != 0 ? &slot.entry : nullptr;
}

SProgramObject* const& CSymbolTable::at(const std::string& name) const {
  const_iterator found = find(name);
  if (found == nullptr) throw std::out_of_range("CSymbolTable::at");
  return found->second;
}

SProgramObject*& CSymbolTable::operator[](const std::string& name) {
  // This is checked before probing, even for a name already present, because Grow moves every
  // entry. At capacity 64 with 39 names, 40*8=320 >= 64*5=320, so the table doubles to 128 first.
  if (capacity_ == 0 || Crowded(size_ + 1, capacity_)) Grow(capacity_ == 0 ? kFirstCapacity : capacity_ * 2);
  const std::size_t hash = HashOf(name);
  SSlot& slot = slots_[FindSlot(name, hash)];
  if (slot.hash == 0) {
    slot.hash = hash;
    slot.entry.first = name;
    slot.entry.second = nullptr;
    ++size_;
  }
  return slot.entry.second;
}

void CSymbolTable::clear() {
  for (std::size_t i = 0; i < capacity_; ++i) {
    if (slots_[i].hash == 0) continue;
    slots_[i].hash = 0;
    slots_[i].entry = SEntry();
  }
  size_ = 0;
}

void CSymbolTable::reserve(std::size_t count) {
  std::size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_;
  while (Crowded(count + 1, capacity)) capacity *= 2;
  if (capacity != capacity_) Grow(capacity);
}

void CSymbolTable::Grow(std::size_t capacity) {
  std::unique_ptr<SSlot[]> old = std::move(slots_);
  const std::size_t oldCapacity = capacity_;
  slots_ = std::make_unique<SSlot[]>(capacity);
  capacity_ = capacity;
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    SSlot& from = old[i];
    if (from.hash == 0) continue;
    // Entries keep their stored hash, and the larger, empty array gives each one a free slot.
    SSlot& to = slots_[FindSlot(from.entry.first, from.hash)];
    to.hash = from.hash;
    to.entry = std::move(from.entry);
  }
}
