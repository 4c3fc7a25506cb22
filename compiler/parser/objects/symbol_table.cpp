/*
 * Keeps names in an entry array in insertion order and finds them through a power-of-two slot
 * index, probed linearly from the hash's low bits. operator[] grows the index before it inserts,
 * so some slots always stay free and every probe ends. Rebuild places every entry again in a fresh
 * index. A lookup on an empty table returns null before the index is read.
 */
#include "parser/objects/symbol_table.h"

#include <functional>
#include <stdexcept>

namespace {

constexpr std::size_t kFirstCapacity = 64;

// At most three slots of four in use: probe runs stay short (eight slots
// share a cache line) and the index stays small.
bool Crowded(std::size_t size, std::size_t capacity) { return size * 4 > capacity * 3; }

std::size_t HashOf(const std::string& name) { return std::hash<std::string>()(name); }

// The high bits make the tag because the low bits already pick the first slot, so a matching tag
// rules out more names.
std::uint32_t TagOf(std::size_t hash) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32); }

}  // namespace

std::size_t CSymbolTable::FindSlot(const std::string& name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = TagOf(hash);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const SSlot& slot = slots_[i];
    // The tag is compared first, so most other names are passed over without a string compare.
    if (slot.entry == 0 || (slot.tag == tag && entries_[slot.entry - 1].first == name)) return i;
  }
}

CSymbolTable::iterator CSymbolTable::find(const std::string& name) {
  return const_cast<iterator>(static_cast<const CSymbolTable*>(this)->find(name));
}

CSymbolTable::const_iterator CSymbolTable::find(const std::string& name) const {
  if (entries_.empty()) return nullptr;
  const SSlot& slot = slots_[FindSlot(name, HashOf(name))];
  return slot.entry != 0 ? &entries_[slot.entry - 1] : nullptr;
}

SProgramObject* const& CSymbolTable::at(const std::string& name) const {
  const_iterator found = find(name);
  if (found == nullptr) throw std::out_of_range("CSymbolTable::at");
  return found->second;
}

SProgramObject*& CSymbolTable::operator[](const std::string& name) {
  // Growth is checked for one more entry before probing, so the slot found stays valid. With 64
  // slots and 48 entries, 49 * 4 = 196 > 192 doubles the index to 128.
  if (slots_.empty() || Crowded(entries_.size() + 1, slots_.size())) {
    Rebuild(slots_.empty() ? kFirstCapacity : slots_.size() * 2);
  }
  const std::size_t hash = HashOf(name);
  SSlot& slot = slots_[FindSlot(name, hash)];
  if (slot.entry == 0) {
    entries_.push_back(SEntry{name, nullptr});
    slot.tag = TagOf(hash);
    slot.entry = static_cast<std::uint32_t>(entries_.size());
  }
  return entries_[slot.entry - 1].second;
}

void CSymbolTable::clear() {
  entries_.clear();
  // The index keeps its size, so a table that is filled again does not grow again from 64 slots.
  slots_.assign(slots_.size(), SSlot());
}

void CSymbolTable::reserve(std::size_t count) {
  entries_.reserve(count);
  std::size_t capacity = slots_.empty() ? kFirstCapacity : slots_.size();
  while (Crowded(count, capacity)) capacity *= 2;
  // Doubling keeps the capacity a power of two, which FindSlot's mask needs. From empty,
  // reserve(100) gives 256 slots, because 400 > 384 at 128 slots. The index never shrinks here.
  if (capacity != slots_.size()) Rebuild(capacity);
}

void CSymbolTable::Rebuild(std::size_t capacity) {
  // Each entry is placed again because its slot depends on the mask. Rebuild leaves the entries
  // array and its order as they are.
  slots_.assign(capacity, SSlot());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::size_t hash = HashOf(entries_[i].first);
    SSlot& slot = slots_[FindSlot(entries_[i].first, hash)];
    slot.tag = TagOf(hash);
    slot.entry = static_cast<std::uint32_t>(i + 1);
  }
}
