#include "parser/objects/link_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <random>
#include <vector>

#include "parser/objects/program_object.h"

namespace {

std::vector<SProgramObject*> Read(const CLinkLists& lists, std::uint32_t head) {
  std::vector<SProgramObject*> read;
  for (std::uint32_t at = head; at != CLinkLists::kEnd; at = lists.Next(at)) read.push_back(lists.Object(at));
  return read;
}

}  // namespace

// Lists grown and cleared in random turns read as the vectors they stand
// for (newest entry first), across the store's blocks; cleared entries are
// used again, so the store never holds more entries than the lists did at
// their largest. Once every list is cleared the store can give its blocks
// back, and starts again from its first entry.
TEST(LinkLists, ListsReadAsTheirEntriesAndClearedEntriesAreUsedAgain) {
  std::mt19937 random(62);
  std::vector<SProgramObject> objects(50);
  CLinkLists lists;
  std::vector<std::uint32_t> heads(40, CLinkLists::kEnd);
  std::vector<std::vector<SProgramObject*>> expected(heads.size());
  std::size_t live = 0;
  std::size_t mostLive = 0;
  std::uint32_t largestPosition = 0;
  for (int step = 0; step < 200000; ++step) {
    const std::size_t list = random() % heads.size();
    if (random() % 400 == 0) {
      live -= expected[list].size();
      expected[list].clear();
      heads[list] = lists.Clear(heads[list]);
      EXPECT_EQ(heads[list], CLinkLists::kEnd);
    } else {
      SProgramObject* object = &objects[random() % objects.size()];
      heads[list] = lists.Add(heads[list], object);
      expected[list].insert(expected[list].begin(), object);
      largestPosition = std::max(largestPosition, heads[list]);
      mostLive = std::max(mostLive, ++live);
    }
  }
  for (std::size_t list = 0; list < heads.size(); ++list) EXPECT_EQ(Read(lists, heads[list]), expected[list]);
  EXPECT_GT(mostLive, 4096u);  // the lists spread over more than one block
  EXPECT_LT(largestPosition, mostLive);
  lists.ReleaseIfUnused();  // lists still hold entries: nothing changes
  for (std::size_t list = 0; list < heads.size(); ++list) EXPECT_EQ(Read(lists, heads[list]), expected[list]);
  for (std::uint32_t& head : heads) head = lists.Clear(head);
  lists.ReleaseIfUnused();
  EXPECT_EQ(lists.Add(CLinkLists::kEnd, &objects[0]), 0u);
}

// A store that holds as many entries as it can address refuses one more
// with std::bad_alloc, the answer to a want of memory, and stays as it
// was: its lists read as before, and an entry given back is taken again.
TEST(LinkLists, AFullStoreRefusesAnEntryAndKeepsItsLists) {
  std::vector<SProgramObject> objects(3);
  CLinkLists lists(5000);  // more than one block
  std::uint32_t full = CLinkLists::kEnd;
  std::vector<SProgramObject*> expected;
  for (int entry = 0; entry < 4999; ++entry) {
    full = lists.Add(full, &objects[entry % 2]);
    expected.insert(expected.begin(), &objects[entry % 2]);
  }
  std::uint32_t other = lists.Add(CLinkLists::kEnd, &objects[2]);
  EXPECT_EQ(other, 4999u);
  EXPECT_THROW(lists.Add(full, &objects[2]), std::bad_alloc);
  EXPECT_THROW(lists.Add(CLinkLists::kEnd, &objects[2]), std::bad_alloc);
  EXPECT_EQ(Read(lists, full), expected);
  EXPECT_EQ(Read(lists, other), std::vector<SProgramObject*>{&objects[2]});
  other = lists.Clear(other);
  full = lists.Add(full, &objects[2]);
  EXPECT_EQ(full, 4999u);
  expected.insert(expected.begin(), &objects[2]);
  EXPECT_EQ(Read(lists, full), expected);
  EXPECT_THROW(lists.Add(other, &objects[0]), std::bad_alloc);
}
