#include "parser/objects/kinds_below.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Tracked kinds and some that are not (+, variable, a call of another kind).
const int kKinds[] = {125, 56, 60, 137, 138, 139, 78, 85, 134, 82, 114, 115, 113, 126, 127, 142, 23, 26, 44};

}  // namespace

TEST(KindsBelow, TrackedKindsHaveOneBitEach) {
  std::uint32_t all = 0;
  for (int kind : kKinds) {
    const std::uint32_t bit = TrackedKindBit(kind);
    if (kind == 23 || kind == 26 || kind == 44) {
      EXPECT_EQ(bit, 0u) << kind;
      continue;
    }
    EXPECT_EQ(bit & (bit - 1), 0u) << kind;
    EXPECT_EQ(all & bit, 0u) << kind;
    all |= bit;
  }
}

// Input edges made in every order, into objects that already feed others
// and with cycles among the inputs: after every edge, what each object
// reaches is what a walk below it finds.
TEST(KindsBelow, EveryObjectReachesWhatAWalkFinds) {
  std::mt19937 random(62);
  for (int round = 0; round < 40; ++round) {
    const std::size_t n = 5 + random() % 60;
    std::vector<SProgramObject> objects(n);
    for (SProgramObject& object : objects) {
      object.kind = random() % 3 == 0 ? kKinds[random() % std::size(kKinds)] : 23;
    }
    const std::size_t edges = 2 * n;
    for (std::size_t k = 0; k < edges; ++k) {
      SProgramObject* object = &objects[random() % n];
      SProgramObject* input = random() % 20 == 0 ? nullptr : &objects[random() % n];
      AppendInput(object, input);
      EXPECT_EQ(object->inputs.back(), input);
      for (const SProgramObject& checked : objects) {
        for (int kind : kKinds) ASSERT_EQ(ReachesKind(checked, kind), checked.DependsOnKind(kind));
      }
    }
  }
}
