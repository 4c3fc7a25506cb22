/*
 * Keeps an append-only log of entries with one taken-back flag each. Per name, it also keeps the
 * log positions of that name's entries and a cursor past the ones already taken back.
 */
#include "language/define_set.h"

CDefineSet::CDefineSet(std::initializer_list<std::string> names) {
  for (const std::string& name : names) Define(name);
}

void CDefineSet::Define(const std::string& name) {
  entries_[name].at.push_back(names_.size());
  names_.push_back(name);
  taken_.push_back(0);
}

void CDefineSet::Undefine(const std::string& name) {
  const auto found = entries_.find(name);
  if (found == entries_.end()) return;
  SEntries& entries = found->second;
  // Entries are taken back oldest first. A name whose last entry is gone leaves the map, so
  // IsDefined then turns false.
  taken_[entries.at[entries.first++]] = 1;
  if (entries.first == entries.at.size()) entries_.erase(found);
}

std::vector<std::string> CDefineSet::Names() const {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < names_.size(); ++k) {
    if (taken_[k] == 0) names.push_back(names_[k]);
  }
  return names;
}
