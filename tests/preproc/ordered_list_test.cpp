// The labels of the ordered list against the list's order, where members are
// put in at one place over and over (so that the gaps there run out and
// ranges are spread) and at random places, with members taken out between.
#include "preproc/ordered_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

namespace {

// The members in the list's order, from `first`, must have rising labels and
// be those of `expected`.
void ExpectOrder(const COrderedList& list, int32_t first, const std::list<int32_t>& expected) {
  auto it = expected.begin();
  for (int32_t k = first; k != COrderedList::kNone; k = list.Next(k), ++it) {
    ASSERT_NE(it, expected.end());
    ASSERT_EQ(k, *it);
    if (list.Next(k) != COrderedList::kNone) {
      ASSERT_LT(list.Label(k), list.Label(list.Next(k)));
    }
  }
  EXPECT_EQ(it, expected.end());
}

}  // namespace

TEST(OrderedList, InsertionsAtOnePlaceKeepTheOrder) {
  for (const int where : {0, 1, 2}) {  // behind the first, in the middle, behind the last
    COrderedList list;
    list.Reset(3);
    std::list<int32_t> expected = {0, 1, 2};
    int32_t after = where;
    auto at = std::next(expected.begin(), where);
    for (int i = 0; i < 5000; ++i) {
      const int32_t id = list.InsertAfter(after);
      at = expected.insert(std::next(at), id);
      // Alternately behind the new member and behind the same one: both
      // halve one gap again and again.
      if (i % 2 == 0) {
        after = id;
      } else {
        at = std::prev(at);
      }
    }
    ExpectOrder(list, 0, expected);
  }
}

TEST(OrderedList, RandomInsertionsAndRemovals) {
  std::mt19937 random(7);
  COrderedList list;
  list.Reset(4);
  std::vector<int32_t> alive = {0, 1, 2, 3};
  std::list<int32_t> expected = {0, 1, 2, 3};
  int32_t first = 0;
  for (int i = 0; i < 20000; ++i) {
    const size_t pick = random() % alive.size();
    const int32_t member = alive[pick];
    auto at = std::find(expected.begin(), expected.end(), member);
    if (random() % 4 == 0 && alive.size() > 1 && member != first) {
      list.Remove(member);
      expected.erase(at);
      alive[pick] = alive.back();
      alive.pop_back();
    } else {
      const int32_t id = list.InsertAfter(member);
      expected.insert(std::next(at), id);
      alive.push_back(id);
    }
  }
  ExpectOrder(list, first, expected);
}
