/*
 * Tests the preprocessor that turns a file into statements. It joins lines ending in two
 * backslashes and lines inside open braces, comments out directive and skipped lines with "//",
 * and puts an included file's lines before the include line. For each statement it keeps an
 * origin: its file, its 0-based first line and the range of physical line lengths it came from.
 * PreprocessorTest serves files from files_ and makes the exit hook throw SProcessEnded, so
 * RunFailing can return the exit status with the captured error frame. The global define set is
 * saved in SetUp and restored in TearDown and before each table case, since defines made by one
 * run remain for the next. LocateStatementPosition maps a position in a joined statement back to a
 * physical line and column through those lengths.
 */
#include "preproc/preprocessor.h"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/error_exits.h"
#include "core/settings.h"
#include "language/predefined_constants.h"

namespace {

// Thrown in place of ending the process, carrying the requested exit status.
struct SProcessEnded {
  int status;
};

[[noreturn]] void ThrowOnExit(int status) { throw SProcessEnded{status}; }

// Gives the tests read and write access to the global define set.
CDefineSet& Defines() { return gPreprocessorDefines; }

// What ApplicationError prints for `message` and `code`.
std::string ApplicationFrame(int code, const std::string& message) {
  // Builds the whole expected stdout of an application error, so the error tests compare the
  // output in full.
  return "\n \n!! Anwendungsfehler !!\n  " + message + "\n EC:" + std::to_string(code) +
         "\n\n Kelcomp wurde mit Fehler beendet.\n";
}

// Files are served from memory; the exit hook turns the end of the process
// into an exception so that output and status can be checked.
class PreprocessorTest : public testing::Test {
 protected:
  void SetUp() override {
    SetPreprocessorFileReader([this](const std::string& path, std::string& content) {
      auto found = files_.find(path);
      if (found == files_.end()) return false;
      content = found->second;
      return true;
    });
    SetExitHook(&ThrowOnExit);
    // The copy holds the defines present before any run; the WIN32 cases show that WIN32 is among
    // them.
    savedDefines_ = Defines();
    gSettings.programName = "Kelcomp";
    gSettings.workDir.clear();
  }
  void TearDown() override {
    SetPreprocessorFileReader(nullptr);
    SetExitHook(nullptr);
    Defines() = savedDefines_;
    gSettings.workDir.clear();
  }

  void Run(const std::string& content) {
    files_["k.txt"] = content;
    // Every run reads k.txt; tests that need fresh results clear lines_, origins_ and lengths_
    // themselves before running.
    PreprocessFile(lines_, "k.txt", origins_, lengths_, kPreprocessConfiguration);
  }

  // Runs a file that must end the process; gives the status and the output.
  std::pair<int, std::string> RunFailing(const std::string& content) {
    // Capture starts first so the frame printed before the exit is caught; a run that returns
    // fails the test with status 0.
    testing::internal::CaptureStdout();
    try {
      Run(content);
    } catch (const SProcessEnded& ended) {
      return {ended.status, testing::internal::GetCapturedStdout()};
    }
    std::string output = testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "the process did not end";
    return {0, output};
  }

  std::vector<int32_t> OriginLines() const {
    std::vector<int32_t> result;
    for (const SLineOrigin& origin : origins_) result.push_back(origin.line);
    return result;
  }
  std::vector<std::string> OriginFiles() const {
    std::vector<std::string> result;
    for (const SLineOrigin& origin : origins_) result.push_back(origin.file);
    return result;
  }

  std::map<std::string, std::string> files_;
  std::vector<std::string> lines_;
  std::vector<SLineOrigin> origins_;
  // One entry per physical line read, counting the characters that line gives its statement.
  PhysicalLineLengths lengths_;
  CDefineSet savedDefines_;
};

using Lines = std::vector<std::string>;
using Numbers = std::vector<int32_t>;
using Lengths = PhysicalLineLengths;

TEST_F(PreprocessorTest, LinesOriginsAndLengths) {
  struct Case {
    const char* name;
    std::string content;
    Lines lines;
    Numbers origins;
    Lengths lengths;
  } cases[] = {
      {"final line feed", "a\nb\n", {"a", "b", ""}, {0, 1, 2}, {1, 1, 0}},
      {"no final line feed", "a\nb", {"a", "b"}, {0, 1}, {1, 1}},
      {"empty file", "", {""}, {0}, {0}},
      {"carriage returns", "a\r\nb\rc\r\n\r", {"a", "bc", ""}, {0, 1, 2}, {1, 2, 0}},
      {"continuation", "a = 1 + \\\\\n2", {"a = 1 + 2"}, {0}, {8, 1}},
      // The last line keeps its marker, which the statement holds and counts.
      {"continuation at the end", "x\na = 1\\\\", {"x", "a = 1\\\\"}, {0, 1}, {1, 7}},
      {"continuation then empty line", "a\\\\\n\nb", {"a", "b"}, {0, 2}, {1, 0, 1}},
      {"braces join", "if a then {\n// note }\nb = 1\n}\nc",
       {"if a then {/*// note }*/b = 1}", "c"}, {0, 4}, {11, 13, 5, 1, 1}},
      {"quoted brace", "x = \"{\"\ny", {"x = \"{\"", "y"}, {0, 1}, {7, 1}},
      // Each entry counts what its line gives the statement: the marker and
      // the blank after it are cut, a single backslash stays.
      {"markers inside braces", "x { \\\\ \ny \\\n}", {"x { y \\}"}, {0}, {4, 3, 1}},
      // Four backslashes leave a marker after the first cut; cut again after
      // a line of blanks, it comes off the entry of the line that gave it.
      {"marker left over from the line before", "x {\nw1 = 1; \\\\\\\\\n   \nq\n}", {"x {w1 = 1; q}"}, {0},
       {3, 8, 0, 1, 1}},
      // A brace on a line left out still counts: the comment line that then
      // begins a statement is wrapped, and its entry counts the wrapping.
      {"comment line first inside braces", "#ifdef NOPE\nx {\n#endif\n// c\ny = 1\n}",
       {"//#ifdef NOPE", "//x {", "//#endif", "/*// c*/y = 1}"}, {0, 1, 2, 3}, {11, 3, 6, 8, 5, 1}},
      {"skipped lines", "#ifdef NOPE\nabc\n\n#endif\nd",
       {"//#ifdef NOPE", "//abc", "", "//#endif", "d"}, {0, 1, 2, 3, 4}, {11, 3, 0, 6, 1}},
      {"conditional inside braces", "x {\n#ifdef NOPE\ny = 1\n#endif\nz = 2\n}",
       {"x {z = 2}"}, {0}, {3, 11, 5, 6, 5, 1}},
      {"conditional goes on after the statement", "x {\n#ifdef NOPE\n}\ny\n#endif",
       {"x {", "//y", "//#endif"}, {0, 3, 4}, {3, 11, 1, 1, 6}},
      {"directive text must match", "#define\n#ifdef\tWIN32\n#Define X",
       {"#define", "#ifdef\tWIN32", "#Define X"}, {0, 1, 2}, {7, 12, 9}},
      {"comment joined to a closing brace passes the brace check", "// c \\\\\n}", {"// c }"}, {0}, {5, 1}},
  };
  // The table cases share the fixture, so each one clears the outputs and restores the defines
  // before it runs.
  for (const Case& c : cases) {
    lines_.clear();
    origins_.clear();
    lengths_.clear();
    Defines() = savedDefines_;
    Run(c.content);
    EXPECT_EQ(lines_, c.lines) << c.name;
    EXPECT_EQ(OriginLines(), c.origins) << c.name;
    EXPECT_EQ(lengths_, c.lengths) << c.name;
    // Without includes the statements' own entries follow each other and
    // cover the whole length list.
    size_t next = 0;
    for (const SLineOrigin& origin : origins_) {
      EXPECT_EQ(origin.file, "k.txt");
      EXPECT_EQ(origin.lengthIndex, static_cast<int32_t>(next)) << c.name;
      EXPECT_GE(origin.lengthCount, 1) << c.name;
      next += static_cast<size_t>(origin.lengthCount);
    }
    EXPECT_EQ(next, lengths_.size()) << c.name;
  }
}

// A "//" line inside open braces stays one comment whatever comment marks it
// holds: each "*/" in it loses its "/" (the lengths stay). Inside a quoted
// text that goes on over the line, or after a "//" that makes the rest of
// the statement a comment, the line stays as written.
TEST_F(PreprocessorTest, CommentLinesInsideBracesStayComments) {
  // Only the statement holding the comment is compared; in the "first line of a statement" case
  // the #define line comes first as its own line, so the last line is taken.
  struct Case {
    const char* name;
    std::string content;
    std::string statement;
  } cases[] = {
      {"end mark and code", "if a then {\n// old: */ h = 2; /*\nh = 3\n}",
       "if a then {/*// old: *  h = 2; /**/h = 3}"},
      {"end mark at the line's end", "x {\n  // a */\n}", "x {/*  // a * */}"},
      {"end marks in a row", "x {\n//*/*/*/\n}", "x {/*//* * * */}"},
      {"star before the wrapper's end", "x {\n// a **\n}", "x {/*// a ***/}"},
      {"open mark only", "x {\n// a /* b\n}", "x {/*// a /* b*/}"},
      {"end mark inside quotes of the comment", "x {\n// say \"*/\" b = 1\n}", "x {/*// say \"* \" b = 1*/}"},
      {"first line of a statement", "#define X {\n// a */ b = 1\n}",
       "/*// a *  b = 1*/}"},
      {"inside a block comment", "x { /* a\n// b */ c\n}", "x { /* a/*// b *  c*/}"},
      {"two comment lines", "x {\n// a */\n// b */\n}", "x {/*// a * *//*// b * */}"},
      {"inside a quoted text", "x { y = \"b\n// c */ d\n}\"", "x { y = \"b/*// c */ d*/}\""},
      {"inside a dollar text", "x { y = $a\n// c */ d\n$ }", "x { y = $a/*// c */ d*/$ }"},
      {"after a dollar name", "x { $y = 1\n// c */ d\n}", "x { $y = 1/*// c *  d*/}"},
      {"after a text", "x { y = $t$\n// c */ d\n}", "x { y = $t$/*// c *  d*/}"},
      {"after a quoted text", "x { y = \"t\"\n// c */ d\n}", "x { y = \"t\"/*// c *  d*/}"},
      {"after a line comment", "x { // c\n// c */ d\n}", "x { // c/*// c */ d*/}"},
      {"code keeps its marks", "x {\ny = \"*/\" // a */\n}", "x {y = \"*/\" // a */}"},
  };
  for (const Case& c : cases) {
    lines_.clear();
    origins_.clear();
    lengths_.clear();
    Defines() = savedDefines_;
    Run(c.content);
    ASSERT_FALSE(lines_.empty()) << c.name;
    const std::string& statement = c.name == std::string("first line of a statement") ? lines_.back() : lines_[0];
    EXPECT_EQ(statement, c.statement) << c.name;
  }
}

TEST_F(PreprocessorTest, ConditionalsAndDefines) {
  // WIN32 is defined at the start and names are case-sensitive. #define and #undef join their
  // words, so "A B" defines AB, and #undef of an unknown name is no error. Blanks and tabs may
  // come before "#", and blanks inside the name are dropped. Anything after #endif is ignored, and
  // a #define inside a skipped region is not applied.
  struct Case {
    const char* name;
    std::string content;
    Lines lines;
  } cases[] = {
      {"WIN32 at start", "#ifdef WIN32\na\n#endif", {"//#ifdef WIN32", "a", "//#endif"}},
      {"case-sensitive", "#ifdef win32\na\n#endif", {"//#ifdef win32", "//a", "//#endif"}},
      {"ifndef", "#ifndef WIN32\na\n#endif\nb", {"//#ifndef WIN32", "//a", "//#endif", "b"}},
      {"define joins its words", "#define A B\n#ifdef AB\nx\n#endif", {"//#define A B", "//#ifdef AB", "x", "//#endif"}},
      {"undef", "#define A B\n#undef A\tB\n#ifdef AB\nx\n#endif",
       {"//#define A B", "//#undef A\tB", "//#ifdef AB", "//x", "//#endif"}},
      {"undef of an unknown name", "#undef NOPE\n#ifdef WIN32\nx\n#endif",
       {"//#undef NOPE", "//#ifdef WIN32", "x", "//#endif"}},
      {"indented, blanks inside the name", " \t#ifdef WIN 32\nx\n  #endif trailing",
       {"// \t#ifdef WIN 32", "x", "//  #endif trailing"}},
      {"endif with anything after it", "#ifdef NOPE\nx\n#endifx\ny", {"//#ifdef NOPE", "//x", "//#endifx", "y"}},
      {"define in a skipped region", "#ifdef NOPE\n#define Q\n#endif\n#ifdef Q\nq\n#endif",
       {"//#ifdef NOPE", "//#define Q", "//#endif", "//#ifdef Q", "//q", "//#endif"}},
  };
  for (const Case& c : cases) {
    lines_.clear();
    Defines() = savedDefines_;
    Run(c.content);
    EXPECT_EQ(lines_, c.lines) << c.name;
  }
}

TEST_F(PreprocessorTest, DefinesLastForLaterFiles) {
  // A repeated #define adds the name again, and #undef removes WIN32, so only the two A remain for
  // later files.
  Run("#define A\n#undef WIN32\n#define A");
  EXPECT_EQ(Defines().Names(), (Lines{"A", "A"}));
}

TEST_F(PreprocessorTest, ConditionalsDoNotNest) {
  auto [status, output] = RunFailing("#define A\n#ifdef A\n#ifdef B\nx = 1\n#endif\ny = 2\n#endif");
  EXPECT_EQ(status, 90);
  EXPECT_EQ(output, ApplicationFrame(90, "#endif ohne vorangehendes #ifdef\nSyntaxfehler in Zeile:[7] in der Datei \"k.txt\""));
  EXPECT_EQ(lines_, (Lines{"//#define A", "//#ifdef A", "//#ifdef B", "//x = 1", "//#endif", "y = 2"}));
}

TEST_F(PreprocessorTest, IncludedLinesComeBeforeTheIncludeLine) {
  files_["lib.txt"] = "l1\nl2";
  // The included lines come first with their own origins 0 and 1 in lib.txt; the include line
  // keeps origin 1 in k.txt and length 16.
  Run("a\n#include lib.txt\nb");
  EXPECT_EQ(lines_, (Lines{"a", "l1", "l2", "//#include lib.txt", "b"}));
  EXPECT_EQ(OriginLines(), (Numbers{0, 0, 1, 1, 2}));
  EXPECT_EQ(OriginFiles(), (Lines{"k.txt", "lib.txt", "lib.txt", "k.txt", "k.txt"}));
  EXPECT_EQ(lengths_, (Lengths{1, 2, 2, 16, 1}));
  // The lines of one file share its name, which a long name would
  // otherwise cost once per line.
  EXPECT_EQ(&origins_[0].file.str(), &origins_[4].file.str());
  EXPECT_EQ(&origins_[1].file.str(), &origins_[2].file.str());
}

// The included file's lines come first; its length entries follow the
// statement's own, so that both find theirs.
TEST_F(PreprocessorTest, IncludeInsideAJoinedStatement) {
  files_["lib.txt"] = "l1\n#include deep.txt\nl3 {\n#include deep.txt\n}";
  files_["deep.txt"] = "dd";
  // The k.txt statement takes entries 0 to 2 and lib.txt's lines follow from 3. "l3 {}" takes
  // entries 6 to 8, so the dd included inside its braces gets entry 9, after them; "z" ends at 10.
  Run("x {\n#include lib.txt\ny = 1 }\nz");
  EXPECT_EQ(lines_, (Lines{"l1", "dd", "//#include deep.txt", "dd", "l3 {}", "x {y = 1 }", "z"}));
  EXPECT_EQ(OriginFiles(), (Lines{"lib.txt", "deep.txt", "lib.txt", "deep.txt", "lib.txt", "k.txt", "k.txt"}));
  EXPECT_EQ(OriginLines(), (Numbers{0, 0, 1, 0, 2, 0, 3}));
  EXPECT_EQ(lengths_, (Lengths{3, 16, 7,                // x {, #include lib.txt, y = 1 }
                               2, 2, 17, 4, 17, 1, 2,   // lib.txt: l1, dd, #include, l3 {, #include, }, dd
                               1}));                    // z
  std::vector<std::pair<int32_t, int32_t>> entries;
  for (const SLineOrigin& origin : origins_) entries.emplace_back(origin.lengthIndex, origin.lengthCount);
  EXPECT_EQ(entries, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {4, 1}, {5, 1}, {9, 1}, {6, 3}, {0, 3}, {10, 1}}));
}

TEST_F(PreprocessorTest, IncludedFileStartsWithFreshFlags) {
  files_["lib.txt"] = "{\n}\nv";
  // The braces in lib.txt are joined within that file, and the WIN32 region stays open across the
  // include.
  Run("#ifdef WIN32\n#include lib.txt\nw\n#endif");
  EXPECT_EQ(lines_, (Lines{"//#ifdef WIN32", "{}", "v", "//#include lib.txt", "w", "//#endif"}));

  files_["open.txt"] = "#ifdef X";
  // An #ifdef opened in an included file must be closed there (93), and an #endif there cannot
  // close the including file's region (90).
  auto [status, output] = RunFailing("#include open.txt");
  EXPECT_EQ(status, 93);
  EXPECT_EQ(output, ApplicationFrame(93, "#endif fehlt in Datei open.txt"));

  files_["close.txt"] = "#endif";
  EXPECT_EQ(RunFailing("#ifdef WIN32\n#include close.txt\n#endif").first, 90);
}

TEST_F(PreprocessorTest, IncludingTwiceOrGuardedWorks) {
  files_["lib.txt"] = "#ifndef LIB\n#define LIB\nx\n#endif";
  files_["plain.txt"] = "p";
  // The second copy of lib.txt is skipped by its #ifndef guard; plain.txt has no guard and appears
  // twice.
  Run("#include lib.txt\n#include lib.txt\n#include plain.txt\n#include plain.txt");
  EXPECT_EQ(lines_, (Lines{"//#ifndef LIB", "//#define LIB", "x", "//#endif", "//#include lib.txt",
                           "//#ifndef LIB", "//#define LIB", "//x", "//#endif", "//#include lib.txt",
                           "p", "//#include plain.txt", "p", "//#include plain.txt"}));
}

TEST_F(PreprocessorTest, SelfInclusionEndsWithError80) {
  testing::internal::CaptureStdout();
  files_["self.txt"] = "a\n#include self.txt";
  int status = 0;
  try {
    // self.txt includes itself; each level adds its "a" before the next include, until the depth
    // limit ends the run with 80.
    PreprocessFile(lines_, "self.txt", origins_, lengths_, kPreprocessConfiguration);
  } catch (const SProcessEnded& ended) {
    status = ended.status;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            ApplicationFrame(80, "#include zu tief verschachtelt: self.txt"));
  EXPECT_EQ(status, 80);
  EXPECT_EQ(lines_.size(), static_cast<size_t>(kMaxIncludeDepth) + 1);  // each level's "a"
}

TEST_F(PreprocessorTest, IncludeNestingUpToTheLimitWorks) {
  // Exactly kMaxIncludeDepth nested files still work, giving "deepest" first and then one
  // commented include line per level.
  for (int level = 1; level <= kMaxIncludeDepth; ++level) {
    files_["f" + std::to_string(level) + ".txt"] =
        level < kMaxIncludeDepth ? "#include f" + std::to_string(level + 1) + ".txt" : "deepest";
  }
  Run("#include f1.txt");
  EXPECT_EQ(lines_.front(), "deepest");
  EXPECT_EQ(lines_.size(), static_cast<size_t>(kMaxIncludeDepth) + 1);
}

TEST_F(PreprocessorTest, MissingFileNamesTheWholePath) {
  gSettings.workDir = "w/";
  // The include name keeps the second blank after "#include", so the path "w/ lib.txt" is not in
  // files_; the run ends with 2 and a message without the application frame.
  files_["w/main.txt"] = "#include  lib.txt";
  files_["w/lib.txt"] = "x";
  testing::internal::CaptureStdout();
  int status = 0;
  try {
    PreprocessFile(lines_, "main.txt", origins_, lengths_, kPreprocessConfiguration);
  } catch (const SProcessEnded& ended) {
    status = ended.status;
  }
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(output, "Datei: \"w/ lib.txt\" nicht gefunden\n\n Kelcomp wurde mit Fehler beendet.\n");
}

TEST_F(PreprocessorTest, BreakIfOlderVersion) {
  // Blanks inside the version are dropped, so "2 . 3 " passes like "2.312".
  Run("#break_if_older_version 2.312\n#break_if_older_version  2 . 3 ");
  EXPECT_EQ(lines_, (Lines{"//#break_if_older_version 2.312", "//#break_if_older_version  2 . 3 "}));

  auto [status, output] = RunFailing("#break_if_older_version 2.4");
  EXPECT_EQ(status, 89);
  EXPECT_EQ(output, ApplicationFrame(89, "\n\n !!**!! Falsche Version Kelbench (Kelcomp). Upgrade erforderlich !!**!! \n\n"));

  // A version that is not a plain number throws boost::bad_lexical_cast out of Run instead of
  // ending the process.
  for (const char* bad : {"#break_if_older_version 2.31a", "#break_if_older_version", "#break_if_older_version\t2.0",
                          "#break_if_older_version nan", "#break_if_older_version inf"}) {
    EXPECT_THROW(Run(bad), boost::bad_lexical_cast) << bad;
  }
}

TEST_F(PreprocessorTest, ErrorFrames) {
  // Two backslashes followed by a blank, a lone backslash line and a single backslash end give 31.
  // Too many closing braces give 64, and braces still open at the end give 65 with the last line's
  // number. A "{" on a #define line counts, but the frame shows the empty last line. An #endif
  // with no region open gives 90 with its line, even inside braces.
  struct Case {
    const char* name;
    std::string content;
    int status;
    std::string message;
  } cases[] = {
      {"marker followed by a blank", "a = 1 \\\\ \nb", 31,
       "Zeilenumbruch mit exakt zwei >\\<-Zeichen am Ende (Leerzeichen beachten) in >a = 1 \\\\ <"},
      {"lone backslash", "\\\nb", 31,
       "Zeilenumbruch mit exakt zwei >\\<-Zeichen am Ende (Leerzeichen beachten) in >\\<"},
      {"single backslash", "a = 1 \\\r\nb", 31,
       "Zeilenumbruch erfolgt mit zwei >\\<-Zeichen am Ende  in >a = 1 \\<"},
      {"too many closed", "a\n}", 64,
       "Syntaxfehler in Zeile: [2] >\n Zu viele \"{}\"-Klammern geschlossen in >}<"},
      {"open at the end of the file", "x\nif a then {", 65,
       "Syntaxfehler in Zeile: [2] > \n\"{}\"-Klammern nicht geschlossen in >if a then {<"},
      {"open before a final line feed", "if a then {\n", 65,
       "Syntaxfehler in Zeile: [2] > \n\"{}\"-Klammern nicht geschlossen in >if a then {<"},
      {"brace opened by a directive", "#define X {\n\n", 65,
       "Syntaxfehler in Zeile: [2] > \n\"{}\"-Klammern nicht geschlossen in ><"},
      {"endif without ifdef", "a\n\n#endif", 90,
       "#endif ohne vorangehendes #ifdef\nSyntaxfehler in Zeile:[3] in der Datei \"k.txt\""},
      {"endif without ifdef inside braces", "{\n#endif\n}", 90,
       "#endif ohne vorangehendes #ifdef\nSyntaxfehler in Zeile:[2] in der Datei \"k.txt\""},
      {"open conditional", "#ifdef A\nx", 93, "#endif fehlt in Datei k.txt"},
  };
  for (const Case& c : cases) {
    Defines() = savedDefines_;
    auto [status, output] = RunFailing(c.content);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(output, ApplicationFrame(c.status, c.message)) << c.name;
  }
}

TEST_F(PreprocessorTest, DirectiveOpenedBraceJoinsTheNextStatement) {
  // The "{" of the commented #define line opens braces, so "a = 1" and "b }" join into one
  // statement.
  Run("#define X {\na = 1\nb }\nc");
  EXPECT_EQ(lines_, (Lines{"//#define X {", "a = 1b }", "c"}));
}

TEST_F(PreprocessorTest, StatementFindsItsOwnLinesAfterAnInclude) {
  files_["ten.txt"] = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
  Run("a\n#include ten.txt\nb\nc\nx = 1 + \\\\\n2 + \\\\\n3");
  ASSERT_EQ(lines_.back(), "x = 1 + 2 + 3");
  const SLineOrigin& origin = origins_.back();
  // origin.line is 0-based: the statement starts at the fifth line of k.txt, and the ten included
  // lines don't shift it.
  EXPECT_EQ(origin.line, 4);
  // "x = 1 + " is 8 characters, "2 + " 4: position 12 and on is the third line.
  SStatementSpot spot = LocateStatementPosition(lengths_, origin, 13, EPositionRule::kPastLineEnd);
  EXPECT_TRUE(spot.continued);
  EXPECT_EQ(spot.lineNumber, 7);
  EXPECT_EQ(spot.column, 1u);
  EXPECT_EQ(LocateStatementPosition(lengths_, origin, 9, EPositionRule::kPastLineEnd).lineNumber, 6);
  EXPECT_EQ(LocateStatementPosition(lengths_, origin, 5, EPositionRule::kPastLineEnd).lineNumber, 5);
}

// Directive and dropped lines inside a joined statement put no text into it:
// the position walk passes over them as lines of no length.
TEST_F(PreprocessorTest, DirectiveAndDroppedLinesAddNoLengthToTheWalk) {
  Run("a\nx = {\n#ifdef NOPE\n7 +\n#endif\n#define Q\n1 2 }");
  ASSERT_EQ(lines_.back(), "x = {1 2 }");
  const SLineOrigin& origin = origins_.back();
  EXPECT_EQ(origin.line, 1);
  // Entries 1 to 4 are the #ifdef line, the skipped "7 +", the #endif and the #define line inside
  // the braces; the walk passes over them without counting characters.
  EXPECT_EQ(origin.textlessEntries, (std::vector<int32_t>{1, 2, 3, 4}));
  // "x = {" is 5 characters: position 7, after "1 ", lies in the last line.
  SStatementSpot spot = LocateStatementPosition(lengths_, origin, 7, EPositionRule::kPastLineEnd);
  EXPECT_TRUE(spot.continued);
  EXPECT_EQ(spot.lineNumber, 7);
  EXPECT_EQ(spot.column, 2u);
  EXPECT_FALSE(LocateStatementPosition(lengths_, origin, 5, EPositionRule::kPastLineEnd).continued);
  EXPECT_EQ(LocateStatementPosition(lengths_, origin, 5, EPositionRule::kAtOrPastLineEnd).lineNumber, 7);
}

// Reading from disk: a directory or a missing file ends like a missing file.
TEST(PreprocessorDiskTest, UnreadableInputEndsWithStatus2) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("preproc_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  {
    std::FILE* file = std::fopen((dir / "ok.txt").c_str(), "wb");
    // "\r\n" on disk is read like the in-memory carriage returns: the lines come out as "a" and
    // "b".
    std::fputs("a\r\nb", file);
    std::fclose(file);
  }
  gSettings.workDir = dir.string() + "/";
  gSettings.programName = "Kelcomp";
  std::vector<std::string> lines;
  std::vector<SLineOrigin> origins;
  PhysicalLineLengths lengths;
  // No exit hook is set in this test, so a failing read really ends the process; EXPECT_EXIT runs
  // it in a child process and expects status 2.
  PreprocessFile(lines, "ok.txt", origins, lengths, kPreprocessConfiguration);
  EXPECT_EQ(lines, (Lines{"a", "b"}));
  for (const char* name : {"sub", "missing.txt"}) {
    EXPECT_EXIT(PreprocessFile(lines, name, origins, lengths, kPreprocessConfiguration),
                testing::ExitedWithCode(2), "")
        << name;
  }
  gSettings.workDir.clear();
  fs::remove_all(dir);
}

}  // namespace
