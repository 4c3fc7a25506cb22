#include "core/pointer_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

struct SItem {
  int payload[3];
};

}  // namespace

// Random inserts and lookups answer as std::unordered_set does, through
// many doublings: pointers into one array (neighbours differ in their low
// bits only), pointers spread over separate allocations, nullptr, pointers
// met again, and pointers never taken in (one past the end among them).
TEST(PointerSet, AnswersAsAStandardSetThroughGrowth) {
  std::mt19937 random(64);
  std::vector<SItem> items(30000);
  std::vector<std::unique_ptr<SItem>> spread;
  for (int i = 0; i < 2000; ++i) spread.push_back(std::make_unique<SItem>());
  auto pick = [&]() -> const SItem* {
    const unsigned where = random() % 100;
    if (where == 0) return nullptr;
    if (where < 10) return spread[random() % spread.size()].get();
    if (where == 10) return items.data() + items.size();
    return &items[random() % items.size()];
  };
  CPointerSet<SItem> set;
  std::unordered_set<const SItem*> expected;
  for (int step = 0; step < 200000; ++step) {
    const SItem* pointer = pick();
    if (random() % 3 == 0) {
      ASSERT_EQ(set.Insert(pointer), expected.insert(pointer).second) << step;
    } else {
      ASSERT_EQ(set.Contains(pointer), expected.count(pointer) != 0) << step;
    }
    ASSERT_EQ(set.Size(), expected.size()) << step;
  }
  EXPECT_GT(expected.size(), 20000u);
  for (const SItem& item : items) EXPECT_EQ(set.Contains(&item), expected.count(&item) != 0);
  for (const auto& item : spread) EXPECT_EQ(set.Contains(item.get()), expected.count(item.get()) != 0);
}

// An empty set, and one cleared, holds nothing, nullptr included; a
// cleared set takes members in again and grows again.
TEST(PointerSet, EmptyAndClearedSetsHoldNothing) {
  std::vector<SItem> items(100);
  CPointerSet<SItem> set;
  EXPECT_EQ(set.Size(), 0u);
  EXPECT_FALSE(set.Contains(nullptr));
  EXPECT_FALSE(set.Contains(&items[0]));
  EXPECT_TRUE(set.Insert(nullptr));
  EXPECT_FALSE(set.Insert(nullptr));
  EXPECT_TRUE(set.Contains(nullptr));
  EXPECT_FALSE(set.Contains(&items[0]));
  for (int round = 0; round < 2; ++round) {
    for (const SItem& item : items) EXPECT_TRUE(set.Insert(&item));
    for (const SItem& item : items) EXPECT_FALSE(set.Insert(&item));
    EXPECT_EQ(set.Size(), items.size() + (round == 0 ? 1 : 0));
    EXPECT_EQ(set.Contains(nullptr), round == 0);
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_FALSE(set.Contains(nullptr));
    for (const SItem& item : items) EXPECT_FALSE(set.Contains(&item));
  }
}
