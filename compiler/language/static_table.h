// Access to a table that is built on first use, so that it is complete
// whatever the order in which the units' static objects start.
#pragma once

#include <utility>

// A constant-initialised stand-in for the global table that `Instance`
// returns: it has no state of its own, so it exists before any unit's static
// initialiser runs. It forwards the usual container operations and gives
// the table itself through *, -> and the conversion to T&.
template <typename T, T& (*Instance)()>
class CStaticTable {
 public:
  constexpr CStaticTable() = default;

  T& get() const { return Instance(); }
  operator T&() const { return Instance(); }
  T& operator*() const { return Instance(); }
  T* operator->() const { return &Instance(); }

  auto begin() const { return Instance().begin(); }
  auto end() const { return Instance().end(); }
  auto size() const { return Instance().size(); }
  bool empty() const { return Instance().empty(); }
  template <typename K>
  auto find(const K& key) const { return Instance().find(key); }
  template <typename K>
  auto count(const K& key) const { return Instance().count(key); }
  template <typename K>
  decltype(auto) at(const K& key) const { return Instance().at(key); }
  template <typename K>
  decltype(auto) operator[](K&& key) const { return Instance()[std::forward<K>(key)]; }
};
