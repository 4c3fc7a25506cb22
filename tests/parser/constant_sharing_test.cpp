// The whole compiler on a small program: literals that name one constant
// give one object block in the program file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts only lines equal to `line` in full, so a line that ends in a carriage return or has
// trailing blanks is not counted.
int CountLines(const std::string& text, const std::string& line) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) count += l == line ? 1 : 0;
  return count;
}

TEST(ConstantSharing, HexDecimalAndPercentGiveOneObjectBlock) {
  char pattern[] = "/tmp/kelcomp_sharing_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // The test expects 0xff, 255 and 100% to name one constant and share a single NAM:255 block,
  // while d = 254 must still get a block of its own.
  std::ofstream(dir + "/cfg.txt") << "[Kelbox]\na = 0xff\nb = 255\nc = 100%\nd = 254\n[Output]\nout.txt\n";
  // Leak reports are turned off so that they cannot change the exit status that the assertion
  // below checks.
  const std::string command = "cd " + dir + " && ASAN_OPTIONS=detect_leaks=0 " + KELCOMP_BINARY +
                              " --config cfg.txt > stdout.txt";
  // On failure, the compiler's captured stdout is printed with the message.
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir + "/stdout.txt");
  const std::string program = ReadFile(dir + "/out.txt");
  EXPECT_EQ(CountLines(program, "NAM:255"), 1);
  EXPECT_EQ(CountLines(program, "NAM:254"), 1);
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
