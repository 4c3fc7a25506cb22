// The whole compiler on a small program: literals that name one constant
// give one object block in the program file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kelcomp_run.h"

namespace {

using kelcomp_run::ReadFile;

int CountLines(const std::string& text, const std::string& line) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) count += l == line ? 1 : 0;
  return count;
}

TEST(ConstantSharing, HexDecimalAndPercentGiveOneObjectBlock) {
  const std::string dir = kelcomp_run::MakeWorkDirectory("kelcomp_sharing_");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/cfg.txt") << "[Kelbox]\na = 0xff\nb = 255\nc = 100%\nd = 254\n[Output]\nprog.txt\n";
  ASSERT_EQ(kelcomp_run::RunKelcomp(dir, "--config cfg.txt"), 0) << ReadFile(dir + "/out.txt");
  const std::string program = ReadFile(dir + "/prog.txt");
  EXPECT_EQ(CountLines(program, "NAM:255"), 1);
  EXPECT_EQ(CountLines(program, "NAM:254"), 1);
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
