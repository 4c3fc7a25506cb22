// The whole compiler on comments inside the calls of macro functions: the
// program, and the lines the macro-function log shows, are those of the same
// call written without its comments, whatever the comments hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "kelcomp_run.h"

namespace {

using kelcomp_run::ReadFile;

const char kLibrary[] =
    ":begin twice(v)\n:return v * 2\n:end\n"
    ":begin half(v)\n:return v / 2 /* half of v */\n:end\n"
    ":begin plus(p, q)\n:return p + q\n:end\n"
    ":begin say(t)\n:return t\n:end\n"
    ":begin pick(v)\n:var t@\nt@ = v + 1 // one more than v\n:return t@\n:end\n";

// Assigned before each statement; h also in a branch.
const char kDefinitions[] = "a = 3\nb = 4\nh = 0\n";

struct SRun {
  int status = -1;
  std::string program;
  std::string expanded;  // the macro-function log
};

SRun CompileStatement(const std::string& statement) {
  const std::string dir = kelcomp_run::MakeWorkDirectory("kelcomp_macro_comments_");
  if (dir.empty()) return {};
  std::ofstream(dir + "/lib.txt", std::ios::binary) << kLibrary;
  std::ofstream(dir + "/cfg.txt", std::ios::binary)
      << "[MacroLibs]\nlib.txt\n[Kelbox]\n" << kDefinitions << statement << "\n[Output]\nprog.txt\n";
  SRun run;
  run.status = kelcomp_run::RunKelcomp(dir, "--config cfg.txt");
  run.program = ReadFile(dir + "/prog.txt");
  run.expanded = ReadFile(dir + "/tmpMacroFuncOut.txt");
  std::system(("rm -rf '" + dir + "'").c_str());
  return run;
}

struct SCommentCase {
  const char* commented;
  const char* plain;  // the same statement without the comments
};

void PrintTo(const SCommentCase& c, std::ostream* os) { *os << c.commented; }

const SCommentCase kCommentCases[] = {
    // A comment holding a character that cuts an argument or opens a text.
    {"x = twice(/* x, y */ a)", "x = twice(a)"},
    {"x = twice(a /* ) */)", "x = twice(a)"},
    {"x = twice(a /* ( */)", "x = twice(a)"},
    {"x = twice(a /* \" */)", "x = twice(a)"},
    {"x = twice(a /* $ */)", "x = twice(a)"},
    {"x = twice(a/**/)", "x = twice(a)"},
    // A comment in an argument is not copied into the macro's comments.
    {"x = half(a /* c */)", "x = half(a)"},
    {"x = half(a /* c */ ;)", "x = half(a)"},
    {"x = pick(a /* v */)", "x = pick(a)"},
    // Several arguments, nested calls, parentheses, several comments.
    {"x = plus(a /* , */, /* ) */ b)", "x = plus(a, b)"},
    {"x = plus(a /* 1 */ /* 2, */, b)", "x = plus(a, b)"},
    {"x = plus(twice(a /* , */), half(/* ( */ a))", "x = plus(twice(a ), half( a))"},
    {"x = twice((/* ) */ a + b /* ( */)) - 1", "x = twice(( a + b )) - 1"},
    {"x = twice(a /* ( */ + /* ) */ b)", "x = twice(a  +  b)"},
    // Exactly the comment's characters go: the neighbours stay as written.
    {"x = twice(a/**/+1)", "x = twice(a+1)"},
    {"x = twice(a/* ( */+/* ) */b)", "x = twice(a+b)"},
    {"x = half(-/* c */a)", "x = half(-a)"},
    {"x = half(a -/* c */5)", "x = half(a -5)"},
    {"x = plus((a)/* , */,/* ) */b)", "x = plus((a),b)"},
    // Two tokens a comment stood between stay two tokens: - 5 is no -5,
    // a and b no aandb.
    {"x = half(-/* c */5)", "x = half(- 5)"},
    {"x = half(-/* c */0x1F)", "x = half(- 0x1F)"},
    {"x = twice(a/* c */and/**/b)", "x = twice(a and b)"},
    // A "/*" inside a text is text.
    {"x = say(/* $ */ $a, /* b */$c14)", "x = say($a, /* b */$c14)"},
    // Comments after the call, and calls in other places.
    {"x = twice(a) /* ) */ + 1", "x = twice(a) + 1"},
    {"x = twice(a) // twice(b", "x = twice(a)"},
    {"twice(/* ( */ b)", "twice(b)"},
    {"if twice(a /* ) */) > 2 then h = half(/* , */ a) else h = 1 endif",
     "if twice(a) > 2 then h = half(a) else h = 1 endif"},
};

class MacroCallCommentTest : public testing::TestWithParam<SCommentCase> {};

TEST_P(MacroCallCommentTest, ProgramAndLogAreThoseWithoutTheComments) {
  const SRun plain = CompileStatement(GetParam().plain);
  const SRun commented = CompileStatement(GetParam().commented);
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(commented.status, 0);
  EXPECT_FALSE(plain.program.empty());
  EXPECT_EQ(commented.program, plain.program);
  EXPECT_EQ(commented.expanded, plain.expanded);
}

INSTANTIATE_TEST_SUITE_P(Calls, MacroCallCommentTest, testing::ValuesIn(kCommentCases));

}  // namespace
