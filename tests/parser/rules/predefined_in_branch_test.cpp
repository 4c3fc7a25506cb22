// The whole compiler on assignments to a predefined constant inside if
// branches: each is refused with code 24 and the very output of the same
// assignment as a statement at top level, but for the line the message
// names. Reading a predefined constant in a branch compiles.
#include <gtest/gtest.h>

#include <string>

#include "kelcomp_run.h"

namespace {

using kelcomp_run::CompileKelbox;
using kelcomp_run::SRun;
using kelcomp_run::WithoutMessagePlace;

const char kDefinitions[] = "a = 1\ne = EIN\nr = 0\np = 1.0f32\n";

// Assignments to predefined constants: a switch word, a weekday, a float
// constant, one with an expression, and the version constant, which is
// compiled after the program.
const char* const kAssignments[] = {
    "EIN = AUS", "MONTAG = 2", "PI = 3.0f32", "END = a + 2", "KelcompVersion = 2.0f32",
};

// Places in branches; S stands for the assignment.
const char* const kPlaces[] = {
    "if e == 1b01 then S endif",
    "if e == 1b01 then r = 1 else S endif",
    "if e == 1b01 then if a == 1 then S endif endif",
    "if e == 1b01 then r = 1 else if a == 1 then r = 2 else S endif endif",
    "if e == 1b01 then { r = 2; S } endif",
    "if e == 1b01 then r = 1 else { S; r = 2 } endif",
    "if e == 1b01 then r = 2; S endif",
    "s = 3; if e == 1b01 then { if a == 1 then { S } endif } endif",
};

// The top-level statement that holds a place's branches: S with what
// stands before the outermost if.
std::string TopLevelForm(const std::string& place, const std::string& assignment) {
  const std::size_t outermostIf = place.find("if ");
  return place.substr(0, outermostIf) + assignment;
}

std::string Placed(const std::string& place, const std::string& assignment) {
  std::string line = place;
  line.replace(line.find('S'), 1, assignment);
  return line;
}

class PredefinedConstantInABranch : public ::testing::TestWithParam<const char*> {};

TEST_P(PredefinedConstantInABranch, IsRefusedAsAtTopLevel) {
  const std::string assignment = GetParam();
  for (const char* place : kPlaces) {
    const std::string topLevel = TopLevelForm(place, assignment);
    const SRun expected = CompileKelbox(kDefinitions + topLevel + "\n");
    ASSERT_EQ(expected.status, 24) << topLevel << "\n" << expected.out;
    const std::string line = Placed(place, assignment);
    const SRun run = CompileKelbox(kDefinitions + line + "\n");
    EXPECT_EQ(run.status, 24) << line << "\n" << run.out;
    EXPECT_EQ(WithoutMessagePlace(run.out), WithoutMessagePlace(expected.out)) << line << "\n" << topLevel;
  }
}

INSTANTIATE_TEST_SUITE_P(Assignments, PredefinedConstantInABranch, ::testing::ValuesIn(kAssignments));

TEST(PredefinedConstantInABranch, ReadingOneCompiles) {
  const char* const lines[] = {
      "if e == 1b01 then r = MONTAG else r = SONNTAG endif",
      "if e == 1b01 then p = PI endif",
      "if e == EIN then r = 2 endif",
      "if e == 1b01 then p = KelcompVersion endif",
      "if e == 1b01 then { r = 2; p = E * 2.0f32 } endif",
  };
  for (const char* line : lines) {
    const SRun run = CompileKelbox(kDefinitions + std::string(line) + "\n");
    EXPECT_EQ(run.status, 0) << line << "\n" << run.out;
  }
}

}  // namespace
