// The choice of the message language: German needs nothing, English fills
// the catalogue's seven dictionaries.
#include "core/catalog.h"
#include "core/error_exits.h"

int FillEnglishDictionary(std::vector<NMeldungen::Dictionary>& dictionaries, int id) {
  // Resizing to seven on each call keeps the dictionaries already filled and makes every id below
  // seven indexable.
  dictionaries.resize(NMeldungen::kCatalogCount);
  size_t count = 0;
  const NMeldungen::SMessagePair* pairs = NMeldungen::EnglishPairs(id, count);
  // A German text listed twice keeps its last English text.
  for (size_t i = 0; i < count; ++i) dictionaries[id][pairs[i].german] = pairs[i].english;
  return 1;
}

int LoadEnglishCatalog(NMeldungen::CKatalog& catalog, const std::string& name) {
  // Any name other than these three leaves the catalogue empty, so texts print in German.
  if (name != "usa" && name != "en_us" && name != "en_gb") return 1;
  for (int id = 0; id < NMeldungen::kCatalogCount; ++id) {
    if (FillEnglishDictionary(catalog.dictionaries, id) == 0) InternalError(134);
  }
  // The language is set only after all seven dictionaries are filled, because Translate treats a
  // non-empty language as a full English catalogue.
  catalog.language = name;
  return 1;
}

int SelectMessageLanguage(const std::string& name) {
  if (name == "de") return 1;
  return LoadEnglishCatalog(gCatalog, name);
}
