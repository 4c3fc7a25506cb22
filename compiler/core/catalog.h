// The message catalogue: German texts in the code, translated on the way out.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace NMeldungen {

// Number of a dictionary ("iCatalog-id").
enum class ECatalogId : int { General = 0, Syntax = 1, Driver = 2, File = 3, Types = 4, Macro = 5, Web = 6 };
constexpr int kCatalogCount = 7;

using Dictionary = std::map<std::string, std::string>;

class CKatalog {
 public:
  CKatalog() = default;

  // Returns the text to print. With English selected, a text missing from
  // dictionary `id` ends the process with status 1, a bad id with status 7.
  std::string Translate(int id, const std::string& german) const;

  std::string TranslateGeneral(const std::string& t) const { return Translate(0, t); }
  std::string TranslateSyntax(const std::string& t) const { return Translate(1, t); }
  std::string TranslateDriver(const std::string& t) const { return Translate(2, t); }
  std::string TranslateFile(const std::string& t) const { return Translate(3, t); }
  std::string TranslateTypes(const std::string& t) const { return Translate(4, t); }
  std::string TranslateMacro(const std::string& t) const { return Translate(5, t); }
  std::string TranslateWeb(const std::string& t) const { return Translate(6, t); }

  std::string language;                   // empty while German is selected
  std::vector<Dictionary> dictionaries;   // seven once English is loaded
};

// One German/English pair of a dictionary.
struct SMessagePair {
  const char* german;
  const char* english;
};

// The pairs of dictionary `id` (0..6), in load order; defined with the
// English texts. `count` receives the number of pairs.
const SMessagePair* EnglishPairs(int id, size_t& count);

}  // namespace NMeldungen

extern NMeldungen::CKatalog gCatalog;

int SelectMessageLanguage(const std::string& name);
int LoadEnglishCatalog(NMeldungen::CKatalog& catalog, const std::string& name);
int FillEnglishDictionary(std::vector<NMeldungen::Dictionary>& dictionaries, int id);
