/*
 * Translates German message texts through the global catalog: while no language is set the German
 * text is returned as it stands, otherwise it is looked up in the dictionary of the given id.
 * Selecting one of the three English names fills every dictionary from the English pairs before
 * the language is set; any other name leaves the messages German.
 */
#include "driver/catalog.h"

#include <iostream>

#include "driver/error_exits.h"

NMeldungen::CKatalog gCatalog;

namespace NMeldungen {

std::string CKatalog::Translate(int id, const std::string& german) const {
  if (language.empty()) return german;
  // An id outside the dictionaries ends the process with status 7; a German text missing from its
  // dictionary ends it with status 1.
  if (id < 0 || id >= static_cast<int>(dictionaries.size())) {
    std::cout << "\niCatalog-id " << id << " not defined\n";
    EndProcess(7);
  }
  const Dictionary& d = dictionaries[id];
  auto it = d.find(german);
  if (it != d.end()) return it->second;
  std::cout << "\nCatalog for " << language << " not fully present in " << id
            << ". Missing: \"" << german << "\"\n";
  EndProcess(1);
}

}  // namespace NMeldungen

int FillEnglishDictionary(std::vector<NMeldungen::Dictionary>& dictionaries, int id) {
  // The size is always kCatalogCount, so resizing on each call keeps the dictionaries filled
  // before.
  dictionaries.resize(NMeldungen::kCatalogCount);
  size_t count = 0;
  const NMeldungen::SMessagePair* pairs = NMeldungen::EnglishPairs(id, count);
  for (size_t i = 0; i < count; ++i) dictionaries[id][pairs[i].german] = pairs[i].english;
  return 1;
}

int LoadEnglishCatalog(NMeldungen::CKatalog& catalog, const std::string& name) {
  if (name != "usa" && name != "en_us" && name != "en_gb") return 1;
  for (int id = 0; id < NMeldungen::kCatalogCount; ++id) {
    if (FillEnglishDictionary(catalog.dictionaries, id) == 0) InternalError(134);
  }
  catalog.language = name;
  return 1;
}

int SelectMessageLanguage(const std::string& name) {
  if (name == "de") return 1;
  return LoadEnglishCatalog(gCatalog, name);
}
