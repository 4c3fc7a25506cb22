/*
 * Checks CObjectList against std::vector by applying every edit to both and comparing the two
 * after each step. The first test makes random edits to six list and model pairs, with ExpectSame
 * as the shared check. The second test looks at single behaviours: deep copies, writes through
 * references, at() bounds on const and non-const lists, and the state a move leaves behind.
 */
#include "parser/objects/object_list.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "parser/objects/program_object.h"

namespace {

// The size is asserted first so that the element comparisons below never run over lists of
// different lengths. front() and back() are only read when the model is non-empty.
void ExpectSame(const CObjectList& list, const std::vector<SProgramObject*>& model) {
  ASSERT_EQ(list.size(), model.size());
  EXPECT_EQ(list.empty(), model.empty());
  EXPECT_TRUE(list == model);
  EXPECT_TRUE(std::equal(list.rbegin(), list.rend(), model.rbegin(), model.rend()));
  if (!model.empty()) {
    EXPECT_EQ(list.front(), model.front());
    EXPECT_EQ(list.back(), model.back());
  }
}

}  // namespace

// Random edits of a few lists (appends across growth, removals, erasures of
// single entries and runs, resizes both ways, assignments from lists,
// vectors, brace lists, themselves and moved lists) read as the same edits
// of std::vectors.
TEST(ObjectList, RandomEditsFollowStdVector) {
  std::vector<SProgramObject> objects(16);
  std::mt19937 random(64);
  // below(bound) gives a value in [0, bound). anyObject returns nullptr about one time in eight,
  // so null entries get stored and compared too.
  const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
  const auto anyObject = [&]() -> SProgramObject* { return below(8) == 0 ? nullptr : &objects[below(objects.size())]; };
  std::vector<CObjectList> lists(6);
  std::vector<std::vector<SProgramObject*>> models(lists.size());
  for (int step = 0; step < 100000; ++step) {
    const std::size_t i = below(lists.size());
    const std::size_t j = below(lists.size());
    CObjectList& list = lists[i];
    std::vector<SProgramObject*>& model = models[i];
    switch (below(10)) {
      case 0:
      case 1:
      case 2: {
        // One time in four this appends 1 to 70 entries, enough to cross growth steps. Otherwise
        // it appends 1 to 3.
        const std::size_t count = 1 + below(below(4) == 0 ? 70 : 3);
        for (std::size_t k = 0; k < count; ++k) {
          SProgramObject* object = anyObject();
          list.push_back(object);
          model.push_back(object);
        }
        break;
      }
      case 3:
        if (!model.empty()) {
          list.pop_back();
          model.pop_back();
        }
        break;
      case 4:
        if (!model.empty()) {
          const std::size_t at = below(model.size());
          EXPECT_EQ(list.erase(list.begin() + at) - list.begin(), static_cast<std::ptrdiff_t>(at));
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        break;
      case 5: {
        // first is drawn from [0, size] and last from [first, size], so empty runs and whole-list
        // erasures both happen. With size 5 and first 5, last can only be 5.
        const std::size_t first = below(model.size() + 1);
        const std::size_t last = first + below(model.size() - first + 1);
        list.erase(list.begin() + first, list.begin() + last);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(first), model.begin() + static_cast<std::ptrdiff_t>(last));
        break;
      }
      case 6: {
        // The new size runs up to size + 39, so resize both shrinks and grows. Grown entries must
        // match the model's value-initialised nullptrs.
        const std::size_t count = below(model.size() + 40);
        list.resize(count);
        model.resize(count);
        break;
      }
      case 7:
        lists[i] = lists[j];  // may be itself
        models[i] = models[j];
        break;
      case 8:
        if (i != j) {
          lists[i] = std::move(lists[j]);
          models[i] = std::move(models[j]);
          // A moved-from vector's state is left unspecified, so the model is cleared explicitly to
          // match the list that is expected to be empty.
          models[j].clear();
          EXPECT_TRUE(lists[j].empty());  // NOLINT: a moved-from list is empty
        }
        break;
      default:
        if (below(2) == 0) {
          SProgramObject* a = anyObject();
          SProgramObject* b = anyObject();
          list = {a, b};
          model = {a, b};
        } else {
          std::vector<SProgramObject*> fresh(below(10), anyObject());
          list = fresh;
          model = fresh;
        }
        break;
    }
    // j is checked as well because case 8 empties it. The ASSERT in ExpectSame only returns from
    // the helper, so HasFatalFailure ends the loop and reports the step.
    ExpectSame(lists[i], models[i]);
    ExpectSame(lists[j], models[j]);
    if (HasFatalFailure()) FAIL() << "step " << step;
  }
}

// Copies are deep, entries are written through the iterators and
// operator[], and at() refuses a place past the end as a vector's does.
TEST(ObjectList, CopiesIndexingAndBounds) {
  SProgramObject a, b, c;
  CObjectList list{&a, &b};
  CObjectList copy(list);
  // Writing the copy and then the original, through a range-for reference, shows that neither one
  // shares storage with the other.
  copy[0] = &c;
  for (SProgramObject*& entry : list) entry = entry == &b ? &c : entry;
  EXPECT_TRUE(list == (std::vector<SProgramObject*>{&a, &c}));
  EXPECT_TRUE(copy == (std::vector<SProgramObject*>{&c, &b}));
  EXPECT_EQ(list.at(1), &c);
  EXPECT_THROW(list.at(2), std::out_of_range);
  // The const reference makes the const overload of at() face the same bounds check.
  const CObjectList& constant = list;
  EXPECT_THROW(constant.at(5), std::out_of_range);
  CObjectList moved(std::move(copy));
  EXPECT_TRUE(moved == (std::vector<SProgramObject*>{&c, &b}));
  EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from list is empty
  EXPECT_TRUE(moved != list);
  list.clear();
  EXPECT_TRUE(list.empty());
  list.push_back(&a);
  EXPECT_EQ(list.size(), 1u);
}
