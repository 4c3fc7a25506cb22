// The dependent-first order of the program objects: the order that the
// swap scan reaches, in which every object stands before its dependents.
#pragma once

#include <cstddef>
#include <vector>

// A dependent that is not in the list; its number counts as 0.
constexpr int kOutsideList = -1;

// The dependent lists of objects 0, 1, ... in one array, each list a run of
// ids: a list costs no allocation of its own, where a list per object
// doubles what the ordering keeps of a program of many small lists.
class CDependentLists {
 public:
  class CList {
   public:
    CList(const int* first, const int* last) : first_(first), last_(last) {}
    const int* begin() const { return first_; }
    const int* end() const { return last_; }
    std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
    bool empty() const { return first_ == last_; }
    int operator[](std::size_t i) const { return first_[i]; }

   private:
    const int* first_;
    const int* last_;
  };

  CDependentLists() = default;
  // The lists as they stand, one per object.
  CDependentLists(const std::vector<std::vector<int>>& lists);  // NOLINT: the same lists, kept flat

  // Room for `lists` lists of `ids` ids in all.
  void Reserve(std::size_t lists, std::size_t ids);
  // Appends `id` to the list being made, the list of object size().
  void Add(int id) { ids_.push_back(id); }
  // Ends the list being made; the next id starts the next object's list.
  void EndList() { ends_.push_back(ids_.size()); }

  std::size_t size() const { return ends_.size(); }
  CList operator[](std::size_t object) const {
    const int* ids = ids_.data();
    return CList(ids + (object == 0 ? 0 : ends_[object - 1]), ids + ends_[object]);
  }

 private:
  std::vector<int> ids_;
  std::vector<std::size_t> ends_;  // where each list ends in ids_
};

// `dependents[id]` holds the ids of the dependents of object `id` (up to the
// first null entry), an id being an object's position when the ordering
// starts. Returns the ids in the order that the swap scan settles on: from
// the front, an object whose first dependent stands before it swaps places
// with that dependent, and the scan goes on right behind the place it took.
// Ends with internal error kExitInternalObjectOrder when the dependents
// form a cycle or the swapping does not settle.
std::vector<int> OrderBeforeDependents(const CDependentLists& dependents);
