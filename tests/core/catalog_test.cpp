/*
 * Checks the message catalogue. A CKatalog with no language loaded returns each text as given,
 * whatever the id, even 99 or -1. LoadEnglishCatalog fills seven dictionaries for "en_gb" or
 * "usa". For "fr" it returns 1 and leaves both the language and the dictionaries empty. The death
 * tests run a failing lookup in a child process, which ends with code 1 for a key missing from its
 * dictionary and with 7 for an id that has no dictionary. They then compare the exact text the
 * child wrote.
 */
#include "core/catalog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

TEST(Catalog, GermanReturnsEveryTextUnchangedForAnyId) {
  NMeldungen::CKatalog german;
  EXPECT_EQ(german.Translate(99, "nirgends"), "nirgends");
  EXPECT_EQ(german.Translate(-1, "f\xFCr"), "f\xFCr");
}

TEST(Catalog, UnknownLanguageStaysGerman) {
  NMeldungen::CKatalog catalog;
  EXPECT_EQ(LoadEnglishCatalog(catalog, "fr"), 1);
  EXPECT_TRUE(catalog.language.empty());
  EXPECT_TRUE(catalog.dictionaries.empty());
}

TEST(Catalog, EnglishLoadsSevenDictionaries) {
  NMeldungen::CKatalog catalog;
  LoadEnglishCatalog(catalog, "en_gb");
  EXPECT_EQ(catalog.language, "en_gb");
  ASSERT_EQ(catalog.dictionaries.size(), 7u);
  EXPECT_EQ(catalog.TranslateDriver(" wurde mit Fehler beendet."), " ended with an error");
}

TEST(CatalogDeathTest, MissingKeyAndBadIdEndTheProcess) {
  NMeldungen::CKatalog catalog;
  LoadEnglishCatalog(catalog, "usa");
  EXPECT_EXIT(catalog.Translate(2, "fehlt\n"), testing::ExitedWithCode(1),
              "");
  EXPECT_EXIT(catalog.Translate(9, "x"), testing::ExitedWithCode(7), "");
}

namespace {

// What a death-test child wrote to standard output before it ended.
std::string ReadFrame(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(CatalogDeathTest, FailureFramesAreExact) {
  NMeldungen::CKatalog catalog;
  LoadEnglishCatalog(catalog, "usa");
  const std::string path = testing::TempDir() + "catalog_frame.txt";
  // freopen runs inside the child that EXPECT_EXIT starts, so only that child's standard output
  // goes to the file, which the parent reads once the child has ended.
  EXPECT_EXIT(
      {
        if (!std::freopen(path.c_str(), "w", stdout)) std::abort();
        catalog.TranslateDriver("fehlt\n");
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadFrame(path), "\nCatalog for usa not fully present in 2. Missing: \"fehlt\n\"\n");
  EXPECT_EXIT(
      {
        if (!std::freopen(path.c_str(), "w", stdout)) std::abort();
        catalog.Translate(9, "Syntax-Fehler");
      },
      testing::ExitedWithCode(7), "");
  EXPECT_EQ(ReadFrame(path), "\niCatalog-id 9 not defined\n");
  std::remove(path.c_str());
}
