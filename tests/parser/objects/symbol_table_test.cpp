/*
 * Tests CSymbolTable as a map from names to program object pointers through find, count, at,
 * indexing, size, clear, empty and reserve. Stored names include short ones and long quoted ones,
 * and are many enough to grow the table many times. Lookups also try names the table never stored.
 * The objects live in a vector sized in advance, so every stored pointer stays valid.
 */
#include "parser/objects/symbol_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "parser/objects/program_object.h"

namespace {

// Names short enough to stay inside the string and long ones that do not.
std::string NameNumber(int i) { return i % 2 == 0 ? "v" + std::to_string(i) : "\"Raum " + std::to_string(i) + "-1/2/3\""; }

TEST(SymbolTable, KeepsEveryNameThroughGrowthAndFindsNothingElse) {
  CSymbolTable table;
  EXPECT_EQ(table.find("v1"), table.end());
  EXPECT_EQ(table.count("v1"), 0u);
  const int count = 5000;  // many growths past the first capacity
  std::vector<SProgramObject> objects(count);
  for (int i = 0; i < count; ++i) table[NameNumber(i)] = &objects[static_cast<std::size_t>(i)];
  EXPECT_EQ(table.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto it = table.find(NameNumber(i));
    ASSERT_NE(it, table.end()) << i;
    EXPECT_EQ(it->first, NameNumber(i));
    EXPECT_EQ(it->second, &objects[static_cast<std::size_t>(i)]);
  }
  // Each absent name is a near miss of a stored one: empty, a bare prefix, one past the last
  // number, another letter case, a trailing space, or a long name without its closing quote.
  for (const char* absent : {"", "v", "v5000", "V2", "v2 ", "\"Raum 1-1/2/3"}) {
    EXPECT_EQ(table.count(absent), 0u) << absent;
  }
  EXPECT_THROW(table.at("v5000"), std::out_of_range);
  EXPECT_EQ(table.at("v4"), &objects[4]);
}

TEST(SymbolTable, IndexingMakesANullEntryOnceAndOverwrites) {
  CSymbolTable table;
  SProgramObject a;
  SProgramObject b;
  // Indexing an unknown name inserts an entry holding null, so the size is already 1 before
  // anything is assigned.
  EXPECT_EQ(table["x"], nullptr);
  EXPECT_EQ(table.size(), 1u);
  table["x"] = &a;
  table["x"] = &b;
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at("x"), &b);
  table[""] = &a;  // the empty name is a name like any other
  EXPECT_EQ(table.at(""), &a);
}

TEST(SymbolTable, ClearEmptiesAndReserveKeepsEntries) {
  CSymbolTable table;
  SProgramObject a;
  table["a"] = &a;
  table.reserve(100000);
  EXPECT_EQ(table.at("a"), &a);
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.find("a"), table.end());
  table["a"] = nullptr;
  EXPECT_EQ(table.size(), 1u);
}

}  // namespace
