// A set of pointers that costs 8 to 16 bytes a member: open addressing in
// one array of a power of two slots, at most half of them taken, probed
// one after the other from the slot the pointer's hash gives; an empty slot
// holds nullptr, and nullptr as a member is kept in a flag of its own. It
// grows by doubling and takes pointers in and answers whether it holds
// one; it never gives one member back, only all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

template <typename T>
class CPointerSet {
 public:
  // Takes `pointer` in; true when it was not in the set yet.
  bool Insert(const T* pointer) {
    if (pointer == nullptr) {
      const bool had = hasNull_;
      hasNull_ = true;
      return !had;
    }
    if (capacity_ != 0) {
      std::size_t at = Home(pointer);
      for (; slots_[at] != nullptr; at = (at + 1) & (capacity_ - 1)) {
        if (slots_[at] == pointer) return false;
      }
      if ((count_ + 1) * 2 <= capacity_) {
        slots_[at] = pointer;
        ++count_;
        return true;
      }
    }
    Grow();
    Place(pointer);
    ++count_;
    return true;
  }

  bool Contains(const T* pointer) const {
    if (pointer == nullptr) return hasNull_;
    if (capacity_ == 0) return false;
    for (std::size_t at = Home(pointer); slots_[at] != nullptr; at = (at + 1) & (capacity_ - 1)) {
      if (slots_[at] == pointer) return true;
    }
    return false;
  }

  // Forgets every member and gives the slots back.
  void Clear() {
    slots_.reset();
    capacity_ = 0;
    count_ = 0;
    hasNull_ = false;
  }

  std::size_t Size() const { return count_ + (hasNull_ ? 1 : 0); }

 private:
  static constexpr std::size_t kFirstCapacity = 16;
  static constexpr unsigned kFirstShift = 64 - 4;

  // The home slot: the top bits of the pointer times 2^64 / golden ratio,
  // which spreads pointers that differ only in their low bits (objects of
  // one size, allocated one after the other) over the whole array.
  std::size_t Home(const T* pointer) const {
    const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> shift_);
  }

  // Puts a pointer not in the set into the first free slot from its home.
  void Place(const T* pointer) {
    std::size_t at = Home(pointer);
    while (slots_[at] != nullptr) at = (at + 1) & (capacity_ - 1);
    slots_[at] = pointer;
  }

  void Grow() {
    const std::size_t oldCapacity = capacity_;
    std::unique_ptr<const T*[]> old = std::move(slots_);
    capacity_ = oldCapacity == 0 ? kFirstCapacity : oldCapacity * 2;
    shift_ = oldCapacity == 0 ? kFirstShift : shift_ - 1;
    slots_ = std::make_unique<const T*[]>(capacity_);  // all nullptr
    for (std::size_t at = 0; at < oldCapacity; ++at) {
      if (old[at] != nullptr) Place(old[at]);
    }
  }

  std::unique_ptr<const T*[]> slots_;
  std::size_t capacity_ = 0;  // a power of two, or 0
  unsigned shift_ = 0;        // 64 - log2(capacity_), while capacity_ != 0
  std::size_t count_ = 0;     // members other than nullptr
  bool hasNull_ = false;
};
