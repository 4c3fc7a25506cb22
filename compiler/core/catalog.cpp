/*
 * Defines the global catalogue and its lookup. With no language set, German texts pass through
 * unchanged. Otherwise the text is looked up in the numbered dictionary, and an unknown id or a
 * missing text ends the run.
 */
#include "core/catalog.h"

#include <iostream>

#include "core/process_end.h"

NMeldungen::CKatalog gCatalog;

namespace NMeldungen {

std::string CKatalog::Translate(int id, const std::string& german) const {
  if (language.empty()) return german;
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
