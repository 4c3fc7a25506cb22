// The names that #ifdef sees as defined.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

// The names in the order they were defined, a name defined twice listed
// twice; #undef takes back the first entry of the name. Defining, taking
// back and looking up a name cost a constant, however many names there are.
class CDefineSet {
 public:
  CDefineSet() = default;
  CDefineSet(std::initializer_list<std::string> names);

  void Define(const std::string& name);
  // Takes back the first entry of `name`; nothing when it has none.
  void Undefine(const std::string& name);
  bool IsDefined(const std::string& name) const { return entries_.count(name) != 0; }
  // The entries not taken back, in the order they were defined.
  std::vector<std::string> Names() const;

 private:
  std::vector<std::string> names_;  // every entry made, taken back ones too
  std::vector<char> taken_;         // per entry: taken back
  // A name's entries, those before `first` taken back.
  struct SEntries {
    std::vector<std::size_t> at;
    std::size_t first = 0;
  };
  std::unordered_map<std::string, SEntries> entries_;  // only names with entries left
};
