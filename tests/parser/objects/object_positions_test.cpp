#include "parser/objects/object_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

std::size_t FirstPosition(const ProgramObjectVector& objects, const SProgramObject* object) {
  return static_cast<std::size_t>(std::find(objects.begin(), objects.end(), object) - objects.begin());
}

// Lists changed the ways the statement compiler changes them: appends and
// erases it reports, with objects listed twice and null entries; and, with
// every object listed once, exchanges it reports and changes it does not
// report. Every lookup gives the first position of the object, or the size
// when it is not listed.
void ChangeAndLookUp(bool twice, unsigned seed) {
  std::mt19937 rng(seed);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::unique_ptr<SProgramObject>> pool;
    ProgramObjectVector objects;
    auto listed = [&]() -> SProgramObject* {
      const std::size_t pick = rng() % (pool.size() + 2);
      return pick < pool.size() ? pool[pick].get() : nullptr;
    };
    for (int step = 0; step < 80; ++step) {
      const unsigned what = rng() % 10;
      if (what < 4 || objects.empty()) {
        if (twice && !pool.empty() && rng() % 3 == 0) {
          objects.push_back(listed());
        } else {
          pool.push_back(std::make_unique<SProgramObject>());
          objects.push_back(pool.back().get());
        }
      } else if (what < 7) {
        const std::size_t at = rng() % objects.size();
        const SProgramObject* erased = objects[at];
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(at));
        NoteObjectErased(objects, at, erased);
      } else if (!twice && what < 9) {
        const std::size_t a = rng() % objects.size();
        const std::size_t b = rng() % objects.size();
        std::swap(objects[a], objects[b]);
        NoteObjectsExchanged(objects, a, b);
      } else if (!twice) {
        std::reverse(objects.begin(), objects.end());
      }
      for (int look = 0; look < 3; ++look) {
        const SProgramObject* object = listed();
        ASSERT_EQ(ObjectPosition(objects, object), FirstPosition(objects, object))
            << "round " << round << " step " << step;
      }
    }
  }
}

TEST(ObjectPositions, ErasesTheCompilerReportsKeepEveryLookupRight) { ChangeAndLookUp(true, 17); }

TEST(ObjectPositions, ExchangesAndUnreportedChangesKeepEveryLookupRight) { ChangeAndLookUp(false, 19); }

}  // namespace
