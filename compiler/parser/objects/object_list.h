// A list of program objects (an object's inputs or its dependents) in two
// words: most objects have one or two of each, and the third word of a
// std::vector would be spent on every one of them. Used like a
// std::vector of pointers: contiguous, grown by doubling, iterators
// invalidated by growth as a vector's are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <vector>

struct SProgramObject;

// Holds a raw block from ::operator new with capacity_ pointer slots, of which the first size_ are
// entries. The entries are plain pointers, so they are moved with memcpy and memmove and never
// constructed or destroyed. Both counts are 32 bits wide, which caps a list at UINT32_MAX entries.
class CObjectList {
 public:
  using value_type = SProgramObject*;
  using size_type = std::size_t;
  using iterator = SProgramObject**;
  using const_iterator = SProgramObject* const*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  CObjectList() noexcept = default;
  CObjectList(std::initializer_list<SProgramObject*> items) { Assign(items.begin(), items.size()); }
  CObjectList(const CObjectList& other) { Assign(other.data_, other.size_); }
  // Leaves `other` empty and without a block, so its destructor deletes a null pointer, which does
  // nothing.
  CObjectList(CObjectList&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  CObjectList& operator=(const CObjectList& other) {
    if (this != &other) Assign(other.data_, other.size_);
    return *this;
  }
  // Frees this list's own block before taking the other's; a move onto itself leaves the list as
  // it is.
  CObjectList& operator=(CObjectList&& other) noexcept {
    if (this != &other) {
      ::operator delete(data_);
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  CObjectList& operator=(std::initializer_list<SProgramObject*> items) {
    Assign(items.begin(), items.size());
    return *this;
  }
  CObjectList& operator=(const std::vector<SProgramObject*>& items) {
    Assign(items.data(), items.size());
    return *this;
  }
  ~CObjectList() { ::operator delete(data_); }

  size_type size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
  // Unchecked, like a vector's; at() below throws std::out_of_range instead.
  SProgramObject*& operator[](size_type i) noexcept { return data_[i]; }
  SProgramObject* operator[](size_type i) const noexcept { return data_[i]; }
  SProgramObject*& at(size_type i) {
    if (i >= size_) throw std::out_of_range("CObjectList::at");
    return data_[i];
  }
  SProgramObject* at(size_type i) const {
    if (i >= size_) throw std::out_of_range("CObjectList::at");
    return data_[i];
  }
  SProgramObject*& front() noexcept { return data_[0]; }
  SProgramObject* front() const noexcept { return data_[0]; }
  SProgramObject*& back() noexcept { return data_[size_ - 1]; }
  SProgramObject* back() const noexcept { return data_[size_ - 1]; }

  void push_back(SProgramObject* object) {
    // Capacities run 0, 1, 2, 4, 8 and so on.
    if (size_ == capacity_) {
      // `object` is a value: an entry of this list stays valid while the
      // list grows.
      Grow(Doubled());
    }
    data_[size_++] = object;
  }
  // The list must not be empty.
  void pop_back() noexcept { --size_; }
  void clear() noexcept { size_ = 0; }
  // Shrinking only lowers size_ and keeps the block. Growing fills the new entries with null. For
  // example, capacity 4 and resize(5) grows to max(5, 8) = 8 slots.
  void resize(size_type count) {
    if (count > capacity_) Grow(std::max(count, Doubled()));
    for (size_type i = size_; i < count; ++i) data_[i] = nullptr;
    size_ = static_cast<std::uint32_t>(count);
  }
  iterator erase(const_iterator position) { return erase(position, position + 1); }
  // Shifts the entries after the range down over it and returns the position of the first of them.
  // For example, [a, b, c, d] with the range b..c becomes [a, d], and the result points at d.
  iterator erase(const_iterator first, const_iterator last) {
    // Turns the const position into a mutable one by its offset from data_.
    iterator at = data_ + (first - data_);
    const std::size_t count = static_cast<std::size_t>(last - first);
    std::copy(at + count, end(), at);
    size_ -= static_cast<std::uint32_t>(count);
    return at;
  }

  // Equal only when both hold the same pointers in the same order, and so only when the sizes
  // match.
  friend bool operator==(const CObjectList& a, const CObjectList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator!=(const CObjectList& a, const CObjectList& b) { return !(a == b); }
  friend bool operator==(const CObjectList& a, const std::vector<SProgramObject*>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const std::vector<SProgramObject*>& a, const CObjectList& b) { return b == a; }

 private:
  // The widest count that size_ and capacity_ can hold.
  static constexpr std::size_t kLargest = UINT32_MAX;

  // 0 becomes 1, and any other capacity is doubled but capped at kLargest. A list already at the
  // cap throws, so push_back never wraps size_. For example, 3,000,000,000 becomes 4,294,967,295
  // and not 6,000,000,000.
  size_type Doubled() const {
    if (capacity_ == kLargest) throw std::bad_alloc();
    return capacity_ == 0 ? 1 : std::min<size_type>(size_type{capacity_} * 2, kLargest);
  }
  // Copies the size_ live entries into the new block before freeing the old one.
  void Grow(size_type capacity) {
    if (capacity > kLargest) throw std::bad_alloc();
    auto** data = static_cast<SProgramObject**>(::operator new(capacity * sizeof(SProgramObject*)));
    if (size_ != 0) std::memcpy(data, data_, size_ * sizeof(SProgramObject*));
    ::operator delete(data_);
    data_ = data;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }
  // Reuses the block when it is large enough. memmove, unlike memcpy, tolerates `items`
  // overlapping the list's own entries.
  void Assign(SProgramObject* const* items, size_type count) {
    if (count > capacity_) {
      // `items` may be this list's own entries only when count <= size_.
      Grow(count);
    }
    if (count != 0) std::memmove(data_, items, count * sizeof(SProgramObject*));
    size_ = static_cast<std::uint32_t>(count);
  }

  SProgramObject** data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};
