/*
 * Tests the driver that expands lines made only of macro calls, and the expansion of one call
 * inside a statement, against the global macro table that each test fills through Define. SetUp
 * clears the globals shared with the code under test: the table, the expansion log, the call
 * origins and both counters. It also points the work directory at a per-process temp directory,
 * where the driver's output file lands. The exit hook is swapped for one that throws
 * SProcessEnded, so Failing can catch a run's end and return its status with the captured stdout.
 * The checks cover expanded text, log entries, the positions they report, and exit codes 42, 43,
 * 44 and 84.
 */
#include "preproc/macro_call_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/error_exits.h"
#include "core/settings.h"
#include "preproc/macro_definitions.h"
#include "preproc/macro_expansion.h"
#include "preproc/macro_expansion_log.h"

namespace {

// Thrown in place of ending the process; carries the status the code under test exited with.
struct SProcessEnded {
  int status;
};

// Installed as the exit hook; it always throws, so it never returns to the caller that wanted to
// exit.
[[noreturn]] void ThrowOnExit(int status) { throw SProcessEnded{status}; }

// Puts a macro into gMacroTable as if it had been read from lib.txt, replacing any macro of the
// same name.
void Define(const std::string& name, std::vector<std::string> parameters, std::vector<std::string> body,
            int firstLine) {
  SMacroDefinition m;
  m.name = name;
  m.file = "lib.txt";
  m.parameters = std::move(parameters);
  m.body = std::move(body);
  // The last body line is the value line, e.g. 1 for Add's two lines; an empty body gives -1.
  m.returnIndex = static_cast<int>(m.body.size()) - 1;
  // Pushes body.size()+1 origins, one per body line and one for the end line, numbered from
  // firstLine: for Add at 12 that is 12, 13 and 14.
  for (size_t k = 0; k <= m.body.size(); ++k) m.origins.push_back({firstLine + static_cast<int32_t>(k), "lib.txt"});
  gMacroTable[name] = m;
}

// The [Macros] driver writes its file into a directory of the test's own.
class MacroDriverTest : public testing::Test {
 protected:
  // Clearing the shared globals keeps one test's macros, log entries and counters from reaching
  // the next test.
  void SetUp() override {
    SetExitHook(&ThrowOnExit);
    gMacroTable.clear();
    gMacroExpansionLog.clear();
    gMacroExpansionCallOrigins.clear();
    gMacroExpansionCounter = 0;
    gMacroFunctionExpansions = 0;
    // The process id in the name keeps concurrent test processes from sharing a directory.
    dir_ = std::filesystem::temp_directory_path() / ("macro_driver_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    gSettings.workDir = dir_.string() + "/";
    Define("Add", {"a", "b"}, {"x=a+b", "y=a"}, 12);
  }
  // The exit hook is reset so that later code ends the process normally; remove_all also drops the
  // driver's output file.
  void TearDown() override {
    SetExitHook(nullptr);
    gMacroTable.clear();
    gMacroExpansionLog.clear();
    gMacroExpansionCallOrigins.clear();
    gMacroFunctionExpansions = 0;
    gSettings.workDir.clear();
    std::filesystem::remove_all(dir_);
  }
  // Runs `action`, which must end the run; gives the status and the output.
  template <typename Action>
  std::pair<int, std::string> Failing(Action action) {
    // Capture starts before the action so the error text printed before the exit is caught; status
    // stays -1 if the action returns.
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      action();
    } catch (const SProcessEnded& e) {
      status = e.status;
    }
    return {status, testing::internal::GetCapturedStdout()};
  }
  // Reads the driver's output back from the test directory; a missing file gives an empty string.
  std::string MacroOutFile() {
    std::ifstream in(dir_ / gSettings.macroOutFile);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(MacroDriverTest, CallLinesExpandLogAndWriteTheOutputFile) {
  std::vector<std::string> expanded;
  testing::internal::CaptureStdout();
  // The empty and " ;; " lines give no output but still count for positions, so "Add(3,4)" at
  // index 3 is at 7+3=10.
  ExpandMacroCallLines({"Add(1, 2)", "", " ;; ", "Add(3,4)"}, expanded, SLineOrigin{7, "config.txt"});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(expanded, (std::vector<std::string>{"x=1+2", "y=1", "x=3+4", "y=3"}));
  ASSERT_EQ(gMacroExpansionLog.size(), 4u);
  // The body line's own line and the line of the call, both counted from 1.
  EXPECT_EQ(GetMacroExpansionLogEntry(-1),
            "Makro: \"Add\" in Zeile [12] in lib.txt\n\tx=a+b ==>  x=1+2 in Zeile [8] in der Datei \"config.txt\"");
  EXPECT_EQ(GetMacroExpansionLogEntry(-4),
            "Makro: \"Add\" in Zeile [13] in lib.txt\n\ty=a ==>  y=3 in Zeile [11] in der Datei \"config.txt\"");
  // The expanded lines follow a leading "//" line and an empty line in the output file.
  EXPECT_NE(MacroOutFile().find("//\n\nx=1+2\ny=1\nx=3+4\ny=3"), std::string::npos);
  // Each expanded line knows the position of its call.
  ASSERT_NE(FindMacroExpansionCallOrigin(-3), nullptr);
  EXPECT_EQ(FindMacroExpansionCallOrigin(-3)->line, 10);
  // Only four lines were expanded, so index -5 has no call origin.
  EXPECT_EQ(FindMacroExpansionCallOrigin(-5), nullptr);
}

// Call lines with positions of their own: an error names the call's line
// and file, whatever stands between the calls.
TEST_F(MacroDriverTest, CallLineErrorNamesTheCallsOwnPosition) {
  std::vector<std::string> expanded;
  const std::vector<SLineOrigin> origins{{3, "config.txt"}, {11, "calls.txt"}};
  // "Add,1" has no "(" after the name, which ends the run with status 42.
  auto [status, out] = Failing([&] { ExpandMacroCallLines({"Add(1, 2)", "Add,1"}, expanded, origins); });
  EXPECT_EQ(status, 42);
  EXPECT_NE(out.find("\n Makrofehler in Zeile: [12] in der Datei \"calls.txt\"\n  Makroname"), std::string::npos) << out;
  // The first call was already expanded and logged with its own origin 3, shown as [4], before the
  // second call failed.
  EXPECT_EQ(gMacroExpansionLog[0],
            "Makro: \"Add\" in Zeile [12] in lib.txt\n\tx=a+b ==>  x=1+2 in Zeile [4] in der Datei \"config.txt\"");
}

TEST_F(MacroDriverTest, EveryMacroIsTriedOnACallLine) {
  // Add2 begins with the name Add; the call must still be expanded by Add2 and not taken as a
  // malformed Add call.
  Define("Add2", {"a"}, {"z=a"}, 1);
  std::vector<std::string> expanded;
  testing::internal::CaptureStdout();
  ExpandMacroCallLines({"Add2(5)"}, expanded, SLineOrigin{0, "c"});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(expanded, std::vector<std::string>{"z=5"});
}

TEST_F(MacroDriverTest, CallLineErrors) {
  struct Case {
    std::vector<std::string> calls;
    int status;
    std::string out;
  } cases[] = {
      {{"Foo(1)"}, 44, "  Makro nicht definiert: \"Foo(1)\"\n EC:44"},
      {{"", "", "", "", "", "Add(1)"}, 43,
       "\n Makrofehler in Zeile: [46] in der Datei \"config.txt\"\n  Falsche Anzahl von Makroargumenten bei der "
       "Expansion Makro: \"Add\" ==> Add(1)\n ID:43"},
      {{"", "", "", "", "", "Add,1"}, 42,
       "\n Makrofehler in Zeile: [46] in der Datei \"config.txt\"\n  Makroname oder \"(\" fehlt. Makro: \"Add\" ==> "
       "Add,1\n ID:42"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expanded;
    auto [status, out] = Failing([&] { ExpandMacroCallLines(c.calls, expanded, SLineOrigin{40, "config.txt"}); });
    // An unknown name gives 44 with an "EC:" frame, while a malformed or miscounted call of a
    // known macro gives 42 or 43 with the call's position and "ID:".
    EXPECT_EQ(status, c.status) << c.calls.back();
    EXPECT_NE(out.find(c.out), std::string::npos) << out;
  }
}

TEST_F(MacroDriverTest, CallInAStatement) {
  Define("Ab", {"a"}, {"q=a"}, 3);
  Define("Abc", {"a"}, {"r=a", ":return", "s"}, 5);
  // With returnIndex set by hand to 1, the ":return" line is the value line, which valueIndex
  // reports after expansion.
  gMacroTable["Abc"].returnIndex = 1;
  std::vector<std::string> expanded;
  int valueIndex = -1;
  // The macro Ab, whose name is a prefix of Abc, must not take this call.
  EXPECT_TRUE(ExpandMacrosInLine("Abc(1)", expanded, SLineOrigin{40, "c.txt"}, valueIndex));
  EXPECT_EQ(valueIndex, 1);
  EXPECT_EQ(expanded.size(), 3u);
  ASSERT_EQ(gMacroExpansionLog.size(), 3u);
  // Log entries for a call inside a statement name the body line but no call position.
  EXPECT_EQ(gMacroExpansionLog[0], "Makro: \"Abc\" in Zeile [5] in lib.txt\n\tr=a ==>  r=1");

  expanded.clear();
  // An unknown name gives false, leaves expanded empty and does not end the run, unlike
  // ExpandMacroCallLines, which ends with 44.
  EXPECT_FALSE(ExpandMacrosInLine("Nothing(1)", expanded, SLineOrigin{40, "c.txt"}, valueIndex));
  EXPECT_TRUE(expanded.empty());

  auto [status, out] = Failing([&] { ExpandMacrosInLine("Add(1)", expanded, SLineOrigin{40, "c.txt"}, valueIndex); });
  EXPECT_EQ(status, 43);
  EXPECT_NE(out.find("\n Makrofehler in Zeile: [41] in der Datei \"c.txt\"\n  Falsche"), std::string::npos) << out;
}

TEST_F(MacroDriverTest, NestingTooDeepIsError84) {
  std::vector<std::string> expanded;
  int valueIndex = -1;
  // With one level less open, the limit's own level is expanded.
  gMacroFunctionExpansions = kMaxMacroFunctionNesting - 1;
  EXPECT_TRUE(ExpandMacrosInLine("Add(1,2)", expanded, SLineOrigin{3, "c.txt"}, valueIndex));
  gMacroFunctionExpansions = kMaxMacroFunctionNesting;
  auto [status, out] = Failing([&] { ExpandMacrosInLine("Add(1,2)", expanded, SLineOrigin{3, "c.txt"}, valueIndex); });
  EXPECT_EQ(status, 84);
  EXPECT_NE(out.find("[4] in der Datei \"c.txt\"\n  Makrofunktionen mehr als 32 Ebenen tief verschachtelt (oder rekursiv aufgerufen)"), std::string::npos) << out;
  // A name that no macro expands is no recursion.
  EXPECT_FALSE(ExpandMacrosInLine("Foo(1)", expanded, SLineOrigin{3, "c.txt"}, valueIndex));
}
