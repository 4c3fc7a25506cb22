// The whole compiler on calls whose name spells a keyword of the if
// statement in another letter case (If(a), ENDIF(a), Then()): none is the
// built-in "if" of the function table; each is an unknown function (6) with
// the message that a name no function or macro has gets, wherever it
// stands and whatever its arguments.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "kelcomp_run.h"

namespace {

using kelcomp_run::CompileKelbox;
using kelcomp_run::SRun;
using kelcomp_run::WithoutMessagePlace;

const char* const kKeywords[] = {"if", "then", "else", "endif"};

// The spellings of `keyword` that the grammar reads as a call name: every
// case but the keyword's own lower case, which is the keyword itself (then
// is a keyword only after a condition, so then(...) is a call too).
std::vector<std::string> CallSpellings(const std::string& keyword) {
  std::string upper = keyword;
  std::string capital = keyword;
  std::string mixed = keyword;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(keyword[i])));
    if (i % 2 == 1) mixed[i] = upper[i];
  }
  capital[0] = upper[0];
  std::vector<std::string> spellings = {upper, capital, mixed};
  if (keyword == "then") spellings.push_back(keyword);
  return spellings;
}

const char* const kArgumentLists[] = {"", "a", "a, a", "e, a, 1"};

// Places of a call; CALL stands for it.
const char* const kPlaces[] = {
    "r = CALL",
    "CALL",
    "write('1/2/9'u08, CALL)",
    "x = max(a, CALL)",
    "if e == 1b01 then r = CALL endif",
    "if e == CALL then r = 1 endif",
};

std::string Placed(const std::string& place, const std::string& call) {
  std::string line = place;
  line.replace(line.find("CALL"), 4, call);
  return line;
}

const char kDefinitions[] = "a = 1\ne = EIN\nr = 0\n";

// The output for `line`, a call of a name that nothing defines, without the
// message's place; each line is compiled once.
std::string UnknownNameOutput(const std::string& line) {
  static std::map<std::string, std::string> outputs;
  const auto known = outputs.find(line);
  if (known != outputs.end()) return known->second;
  return outputs[line] = WithoutMessagePlace(CompileKelbox(kDefinitions + line + "\n").out);
}

class KeywordNamedCall : public ::testing::TestWithParam<const char*> {};

TEST_P(KeywordNamedCall, IsAnUnknownFunctionWhereverItStands) {
  const std::string keyword = GetParam();
  for (const std::string& spelling : CallSpellings(keyword)) {
    for (const char* arguments : kArgumentLists) {
      for (const char* place : kPlaces) {
        const std::string line = Placed(place, spelling + "(" + arguments + ")");
        const SRun run = CompileKelbox(kDefinitions + line + "\n");
        // The message of the same call of a name that nothing defines, with
        // the keyword for that name.
        std::string expected = UnknownNameOutput(Placed(place, std::string("nix(") + arguments + ")"));
        const std::size_t name = expected.find("in >nix<");
        ASSERT_NE(name, std::string::npos) << expected;
        expected.replace(name + 4, 3, keyword);
        EXPECT_EQ(run.status, 6) << line << "\n" << run.out;
        EXPECT_EQ(WithoutMessagePlace(run.out), expected) << line;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keywords, KeywordNamedCall, ::testing::ValuesIn(kKeywords),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
