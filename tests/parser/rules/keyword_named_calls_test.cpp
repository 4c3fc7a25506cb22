// The whole compiler on calls whose name spells a keyword of the if
// statement in another letter case (If(a), ENDIF(a), Then()): none is the
// built-in "if" of the function table; each is an unknown function (6) with
// the message that a name no function or macro has gets, wherever it
// stands and whatever its arguments. A macro library may define macros of
// these names: one spelt like "if" never expands, the others do.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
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

// The call spellings of `keyword` and the keyword itself.
std::set<std::string> AllSpellings(const std::string& keyword) {
  std::set<std::string> spellings;
  for (const std::string& spelling : CallSpellings(keyword)) spellings.insert(spelling);
  spellings.insert(keyword);
  return spellings;
}

// Every spelling of every keyword as a macro of one argument, and a macro
// whose value line calls If.
std::string KeywordMacroLibrary() {
  std::string library;
  for (const char* keyword : kKeywords) {
    for (const std::string& spelling : AllSpellings(keyword)) {
      library += ":begin " + spelling + "(v)\n:return v + 1\n:end\n";
    }
  }
  return library + ":begin inc(v)\n:return If(v)\n:end\n";
}

// The output from the first message line on, without the message's place.
std::string MessageOf(const std::string& out) {
  const std::string kept = WithoutMessagePlace(out);
  const std::size_t message = kept.find("Syntaxfehler");
  return message == std::string::npos ? kept : kept.substr(message);
}

struct SIfMacroCase {
  const char* line;
  const char* frame;  // the levels named after "in >if<"
};

void PrintTo(const SIfMacroCase& c, std::ostream* os) { *os << c.line; }

const char kUnknownIf[] = "Syntaxfehler in Zeile:[] \n  Funktion unbekannt in >if< ";
const char kEnd[] = "  \n ID:6\n Kelcomp wurde mit Fehler beendet.\n";

const SIfMacroCase kIfMacroCases[] = {
    {"r = If(a)", " in >=< "},
    {"r = IF(a)", " in >=< "},
    {"r = iF(a)", " in >=< "},
    {"If(a)", ""},
    {"x = max(a, IF(a))", " in >max(a<  in >=< "},
    {"if e == iF(a) then r = 1 endif", " in >==<  in >if_then< "},
    {"write('1/2/9'u08, If(a))", " in >write('1/2/9'u08< "},
    // A macro line that calls If.
    {"r = inc(a)", " in >Mak:inc==><  in >=< "},
};

class IfNamedMacro : public ::testing::TestWithParam<SIfMacroCase> {};

// Whatever the library defines, a call spelt like "if" is an unknown
// function, with the output it has without any library.
TEST_P(IfNamedMacro, IsAnUnknownFunction) {
  const SIfMacroCase& c = GetParam();
  const std::string line = kDefinitions + std::string(c.line) + "\n";
  const SRun run = CompileKelbox(line, KeywordMacroLibrary());
  EXPECT_EQ(run.status, 6) << run.out;
  EXPECT_EQ(MessageOf(run.out), kUnknownIf + std::string(c.frame) + kEnd);
  EXPECT_TRUE(run.program.empty());
  if (std::string(c.line).find("inc(") == std::string::npos) {
    EXPECT_EQ(WithoutMessagePlace(run.out), WithoutMessagePlace(CompileKelbox(line).out));
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, IfNamedMacro, ::testing::ValuesIn(kIfMacroCases));

// The keyword itself is no call: the grammar refuses the line.
TEST(IfNamedMacroKeyword, LowerCaseIfIsNoCall) {
  const SRun run = CompileKelbox(kDefinitions + std::string("r = if(a)\n"), KeywordMacroLibrary());
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(MessageOf(run.out),
            "Syntaxfehler in Zeile:[] \n G\xFCltig bis Spaltenposition: {2} \n STOP Parser --> = if(a)\n\n\n ID:4\n"
            " Kelcomp wurde mit Fehler beendet.\n");
}

// A program file without its NAM records, which carry the statement's texts.
std::string WithoutNames(const std::string& program) {
  std::istringstream lines(program);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("NAM:", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// Macros spelt like then, else or endif expand: each call compiles to the
// program of its value line written in its place (but for the names).
class KeywordNamedMacro : public ::testing::TestWithParam<const char*> {};

TEST_P(KeywordNamedMacro, Expands) {
  const std::string keyword = GetParam();
  const std::string library = KeywordMacroLibrary();
  const char* const places[] = {"y = CALL", "x = max(a, CALL)", "write('1/2/9'u08, CALL)"};
  for (const char* place : places) {
    const SRun written = CompileKelbox(kDefinitions + Placed(place, "a + 1") + "\n");
    ASSERT_EQ(written.status, 0) << written.out;
    for (const std::string& spelling : AllSpellings(keyword)) {
      const std::string line = Placed(place, spelling + "(a)");
      const SRun run = CompileKelbox(kDefinitions + line + "\n", library);
      if (spelling == "else" || spelling == "endif") {
        // The keywords themselves are no call names: the grammar refuses them.
        EXPECT_EQ(run.status, 4) << line << "\n" << run.out;
        continue;
      }
      EXPECT_EQ(run.status, 0) << line << "\n" << run.out;
      EXPECT_TRUE(WithoutNames(run.program) == WithoutNames(written.program)) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keywords, KeywordNamedMacro, ::testing::Values("then", "else", "endif"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
