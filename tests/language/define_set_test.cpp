#include "language/define_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Against the plain list the preprocessor keeps in mind: #define appends,
// #undef erases the first entry of the name, a name is defined while it has
// an entry. Few names, so that they are defined and taken back many times.
TEST(DefineSet, BehavesAsAListOfNamesWhateverTheOrder) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    CDefineSet set{"WIN32"};
    std::vector<std::string> model{"WIN32"};
    for (int step = 0; step < 100; ++step) {
      const std::string name = rng() % 8 == 0 ? "WIN32" : "N" + std::to_string(rng() % 5);
      if (rng() % 2 == 0) {
        set.Define(name);
        model.push_back(name);
      } else {
        set.Undefine(name);
        const auto found = std::find(model.begin(), model.end(), name);
        if (found != model.end()) model.erase(found);
      }
      const std::string asked = "N" + std::to_string(rng() % 6);
      ASSERT_EQ(set.IsDefined(asked), std::find(model.begin(), model.end(), asked) != model.end())
          << "round " << round << " step " << step;
      ASSERT_EQ(set.Names(), model) << "round " << round << " step " << step;
    }
    const CDefineSet copy = set;
    set.Define("X");
    EXPECT_EQ(copy.Names(), model);
    EXPECT_FALSE(copy.IsDefined("X"));
  }
}

}  // namespace
