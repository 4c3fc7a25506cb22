/*
 * Tests the message catalogue: a default catalogue returns each German text as given,
 * LoadEnglishCatalog fills English dictionaries only for a language it knows, and a missing key or
 * dictionary id ends the process.
 */
#include "driver/catalog.h"

#include <gtest/gtest.h>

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
  // A key absent from its dictionary exits with status 1, an id with no dictionary with status 7.
  EXPECT_EXIT(catalog.Translate(2, "fehlt\n"), testing::ExitedWithCode(1),
              "");
  EXPECT_EXIT(catalog.Translate(9, "x"), testing::ExitedWithCode(7), "");
}
