/*
 * Tests how statement lines compile into program objects. CompileParseTree and
 * CompileStatementList are run on bare lines, and CompileProgramSection on the [Kelbox] section of
 * a configuration built in memory. The fixture fills the global section map, one origin per line
 * and the physical line lengths, then runs the compile inside RunUntilExit so the exit status and
 * printed report can be compared. ScopedRuleHandler replaces one grammar rule's handler with a spy
 * or with ThrowFehler, which is how the tests reach each error frame. Global section and
 * macro-expansion state is cleared around every fixture test.
 */
#include "parser/compile_drivers.h"

#include <gtest/gtest.h>

#include "core/messages.h"
#include "driver/section_map.h"
#include "preproc/macro_expansion_log.h"
#include "walker_test_support.h"

using walker_test::ExitLine;
using walker_test::InternalErrorFrame;
using walker_test::RunUntilExit;
using walker_test::ScopedRuleHandler;

namespace {

// Checks the object the first compiled tree adds: a constant named and valued "0" with bit length
// 4 and data type 1. Both of those are marked as set, while the type is not complete.
void ExpectZeroConstant(const SProgramObject& zero) {
  EXPECT_EQ(zero.name, "0");
  EXPECT_EQ(zero.value, "0");
  EXPECT_EQ(zero.kind, kKindConstant);
  EXPECT_EQ(zero.bitLength, 4);
  EXPECT_EQ(zero.dataType, 1);
  EXPECT_TRUE(zero.bitLengthSet);
  EXPECT_TRUE(zero.dataTypeSet);
  EXPECT_FALSE(zero.typeComplete);
  EXPECT_TRUE(zero.text.empty());
}

// Has the rule handler signature, so it can stand in for any rule. It throws the chosen message
// type with the text "Fehler" and ID 13, which the expected reports below then contain.
template <typename Message>
void ThrowFehler(const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&, CJoinedText&) {
  throw Message("Fehler", 13);
}

// A configuration whose [Kelbox] section holds `body`, every line from
// cfg.txt with its own physical line (line i of the file is index i).
class ProgramSectionTest : public testing::Test {
 protected:
  // The globals outlive a test, so they are cleared on both ends to keep sections and macro logs
  // from leaking between tests.
  void SetUp() override {
    gSectionMap.clear();
    gSectionStartLines.clear();
    gMacroExpansionLog.clear();
    gMacroExpansionCallOrigins.clear();
  }
  void TearDown() override {
    gSectionMap.clear();
    gSectionStartLines.clear();
    gMacroExpansionLog.clear();
    gMacroExpansionCallOrigins.clear();
  }

  // Index 0 is the section header, so body line k lands at index k+1. Each line gets origin line i
  // in cfg.txt and exactly one physical length, the length of its own text. Tests then edit
  // origins and lengths to model continuations and macro lines.
  void Configure(const std::vector<std::string>& body) {
    gSectionMap.clear();
    gSectionStartLines.clear();
    lines = {"[Kelbox]"};
    lines.insert(lines.end(), body.begin(), body.end());
    origins.clear();
    lengths.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
      SLineOrigin o;
      o.line = static_cast<int32_t>(i);
      o.file = "cfg.txt";
      o.lengthIndex = static_cast<int32_t>(i);
      o.lengthCount = 1;
      origins.push_back(o);
      lengths.push_back(static_cast<uint32_t>(lines[i].size()));
    }
    SplitSections(lines);
  }

  // Returns an empty run if SplitSections found no [Kelbox] section, after recording a test
  // failure.
  walker_test::SRun Compile() {
    const SSectionRange* section = FindSection(kSectionKelbox);
    EXPECT_NE(section, nullptr);
    if (section == nullptr) return {};
    return RunUntilExit(
        [&] { CompileProgramSection(lines, section->first, section->end, objects, origins, lengths); });
  }

  std::vector<std::string> lines;
  std::vector<SLineOrigin> origins;
  PhysicalLineLengths lengths;
  ProgramObjectVector objects;
};

}  // namespace

TEST(CompileParseTree, FirstTreeCreatesObjectZeroOnce) {
  ProgramObjectVector objects;
  CompileParseTree(ParseStatementLine(""), objects);
  ASSERT_EQ(objects.size(), 1u);
  ExpectZeroConstant(*objects[0]);
  CompileParseTree(ParseStatementLine("// note"), objects);
  EXPECT_EQ(objects.size(), 1u);
}

// Blank and comment-only lines still yield object zero, but an empty list returns true without
// creating it.
TEST(CompileStatementList, BlankAndCommentLinesCompileToObjectZeroOnly) {
  ProgramObjectVector objects;
  EXPECT_TRUE(CompileStatementList({"", "   ", "// note", "/* a */"}, objects));
  ASSERT_EQ(objects.size(), 1u);
  ExpectZeroConstant(*objects[0]);
  ProgramObjectVector none;
  EXPECT_TRUE(CompileStatementList({}, none));
  EXPECT_TRUE(none.empty());
}

TEST(CompileStatementList, ErrorsInGeneratedLines) {
  ProgramObjectVector objects;
  // A line that does not parse, given as a bare statement list, is expected to exit with 119 and
  // the internal-error frame rather than a syntax report.
  auto unparsed = RunUntilExit([&] { CompileStatementList({"", "x = = 1"}, objects); });
  EXPECT_EQ(unparsed.status, 119);
  EXPECT_EQ(unparsed.out, InternalErrorFrame(119));

  {
    ScopedRuleHandler fail(kRuleComment, ThrowFehler<NMeldungen::CSyntaxError>);
    auto syntax = RunUntilExit([&] { CompileStatementList({"// c"}, objects); });
    EXPECT_EQ(syntax.status, 120);
    EXPECT_EQ(syntax.out, InternalErrorFrame(120));  // the message itself is not shown
  }
  {
    ScopedRuleHandler fail(kRuleComment, ThrowFehler<NMeldungen::CRuntimeError>);
    auto runtime = RunUntilExit([&] { CompileStatementList({"// c"}, objects); });
    EXPECT_EQ(runtime.status, 13);
    EXPECT_EQ(runtime.out, "\n  Fehler  \n ID:13" + ExitLine());
  }
  {
    // A warning is expected to print the same frame and ID as a runtime error.
    ScopedRuleHandler fail(kRuleComment, ThrowFehler<NMeldungen::CWarnung>);
    auto warning = RunUntilExit([&] { CompileStatementList({"// c"}, objects); });
    EXPECT_EQ(warning.status, 13);
    EXPECT_EQ(warning.out, "\n  Fehler  \n ID:13" + ExitLine());
  }
}

TEST_F(ProgramSectionTest, EmptyRangeCompilesNothing) {
  lines = {"[Kelbox]", "a = 1", "[Output]", "a.txt"};
  origins.resize(4);
  lengths = {8, 5, 8, 5};
  // Neither an empty range (first equals end) nor a range wholly past the list compiles anything,
  // not even object zero.
  CompileProgramSection(lines, 4, 4, objects, origins, lengths);
  CompileProgramSection(lines, 9, 12, objects, origins, lengths);  // a range past the list
  EXPECT_TRUE(objects.empty());
}

TEST_F(ProgramSectionTest, EmptyLinesAreSkipped) {
  Configure({"", "", ""});
  auto run = Compile();
  // Here the run ends with status -1 and empty output, and no object is created for blank lines.
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(objects.empty());
}

TEST_F(ProgramSectionTest, CompilePositionOfEachLine) {
  // Static so the lambda needs no capture and can still be passed as a rule handler.
  static std::vector<std::string> seen;
  seen.clear();
  ScopedRuleHandler spy(kRuleComment, [](const ParseTreeNode&, ProgramObjectVector&, const SWalkContext&,
                                         CJoinedText&) {
    seen.push_back(std::to_string(gCompileLine) + (gCompileLineIsExpanded ? "e " : " ") + gCompileFile + " " +
                   std::to_string(gCompileStatementIndex));
  });
  Configure({"// a", "", "// b", "// c"});
  origins[4].line = -3;
  origins[4].file = "macros.txt";
  EXPECT_EQ(Compile().status, -1);
  // Worked trace: the body sits at indices 1 to 4, and the blank at index 2 is skipped. The
  // statement index counts from the section start, giving 0, 2 and 3. Origin line -3 prints as 3
  // with the expanded mark and the origin's file.
  EXPECT_EQ(seen, (std::vector<std::string>{"1 cfg.txt 0", "3 cfg.txt 2", "3e macros.txt 3"}));
  ASSERT_EQ(objects.size(), 1u);
  ExpectZeroConstant(*objects[0]);
}

TEST_F(ProgramSectionTest, LineWithoutOriginIsStillCompiled) {
  Configure({"// a", "x = = 1"});
  origins.resize(2);
  auto run = Compile();
  EXPECT_EQ(run.status, 4);
  // With no origin for the second line, the report still quotes the line text, with an empty file
  // name.
  EXPECT_NE(run.out.find("Zeile:[1] \n >x = = 1< in der Datei \"\"\n"), std::string::npos) << run.out;
}

TEST_F(ProgramSectionTest, LineThatDoesNotParse) {
  Configure({"x = = 1"});
  auto run = Compile();
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.out,
            "\nSyntaxfehler in Zeile:[2] \n >x = = 1< in der Datei \"cfg.txt\"\n G\xFCltig bis Spaltenposition: {2} "
            "\n STOP Parser --> = = 1\n\n\n ID:4" +
                ExitLine());
}

TEST_F(ProgramSectionTest, LineTheGrammarCannotStartStopsAfterTheBlanks) {
  Configure({"   else = 1"});
  auto run = Compile();
  EXPECT_EQ(run.status, 4);
  // The column counts the three leading blanks the parser consumed before it stopped at "else".
  EXPECT_NE(run.out.find(" {3} \n STOP Parser --> else = 1\n"), std::string::npos) << run.out;
}

TEST_F(ProgramSectionTest, StatementContinuedOverPhysicalLines) {
  // Stored line 9 (printed 10), physical lengths 20 and 30.
  auto frame = [&](const std::string& line) {
    Configure({line});
    origins[1].line = 9;
    origins[1].lengthIndex = static_cast<int32_t>(lengths.size());
    origins[1].lengthCount = 2;
    lengths.push_back(20);
    lengths.push_back(30);
    return Compile();
  };
  auto past = frame("x = " + std::string(21, 'a') + ")");  // stops after 25 characters
  EXPECT_EQ(past.status, 4);
  EXPECT_EQ(past.out, "\nSyntaxfehler in Zeile:[10] \n >x = " + std::string(21, 'a') +
                          ")< in der Datei \"cfg.txt\"\n Anweisung erstreckt sich bis zur Zeile: 11 in der Datei "
                          "\"cfg.txt\"\n G\xFCltig bis Spaltenposition: {5} \n STOP Parser --> )\n\n\n ID:4" +
                          ExitLine());
  // Accepting exactly 20 characters stays on the first physical line, so no continuation is
  // printed and the column stays 20.
  auto exact = frame("x = " + std::string(16, 'a') + ")");  // stops after exactly 20
  EXPECT_EQ(exact.out.find("Anweisung"), std::string::npos) << exact.out;
  EXPECT_NE(exact.out.find("[10]"), std::string::npos);
  EXPECT_NE(exact.out.find(" {20} "), std::string::npos);
}

TEST_F(ProgramSectionTest, LengthsThatEndEarlyPrintNoContinuation) {
  Configure({"x = " + std::string(21, 'a') + ")"});
  // Only one length exists from this index, so the span cannot be followed. The column stays 25,
  // with no continuation line.
  origins[1].lengthCount = 3;  // beyond the list
  origins[1].lengthIndex = static_cast<int32_t>(lengths.size()) - 1;
  auto run = Compile();
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.out.find("Anweisung"), std::string::npos);
  EXPECT_NE(run.out.find(" {25} "), std::string::npos);
}

TEST_F(ProgramSectionTest, MacroExpansionLineThatDoesNotParse) {
  gMacroExpansionLog = {"Makro: \"M\" in Zeile [3] in lib.txt\n\tx = = $a ==>  x = = 1"};
  Configure({"x = = 1"});
  // A negative origin line selects an expansion log entry: -1 picks entry 0, whose text replaces
  // the line number in the report.
  origins[1].line = -1;
  origins[1].lengthIndex = -1;
  origins[1].lengthCount = 0;
  auto run = Compile();
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.out, "\nSyntaxfehler in " + gMacroExpansionLog[0] +
                         " in der Datei \"cfg.txt\"\n G\xFCltig bis Position: {1} STOP--> = = 1\n\n\n ID:4" +
                         ExitLine());
}

TEST_F(ProgramSectionTest, ExceptionFrames) {
  Configure({"a"});  // an identifier statement: rule 3 at the root
  {
    ScopedRuleHandler fail(kRuleIdentifier, ThrowFehler<NMeldungen::CSyntaxError>);
    auto run = Compile();
    EXPECT_EQ(run.status, 13);
    EXPECT_EQ(run.out, "\n Syntaxfehler in Zeile:[2] \n >a< in der Datei \"cfg.txt\"\n  Fehler in >a<   \n ID:13" +
                           ExitLine());
  }
  // Runtime errors and warnings share the "Laufzeitfehler" frame.
  for (RuleHandler handler : {ThrowFehler<NMeldungen::CRuntimeError>, ThrowFehler<NMeldungen::CWarnung>}) {
    ScopedRuleHandler fail(kRuleIdentifier, handler);
    auto run = Compile();
    EXPECT_EQ(run.status, 13);
    EXPECT_EQ(run.out, "\n Laufzeitfehler in Zeile:[2] \n >a< in der Datei \"cfg.txt\"\n  Fehler in >a<   \n ID:13" +
                           ExitLine());
  }
}

TEST_F(ProgramSectionTest, ExceptionFramesOfMacroExpansionLines) {
  gMacroExpansionLog = {"E0", "E1"};
  Configure({"a"});
  // Line -2 picks log entry 1, "E1".
  origins[1].line = -2;
  {
    ScopedRuleHandler fail(kRuleIdentifier, ThrowFehler<NMeldungen::CSyntaxError>);
    auto run = Compile();
    EXPECT_EQ(run.out, "Syntaxfehler in E1\n  Fehler in >a<   \n ID:13" + ExitLine());
  }
  {
    ScopedRuleHandler fail(kRuleIdentifier, ThrowFehler<NMeldungen::CRuntimeError>);
    auto run = Compile();
    EXPECT_EQ(run.out,
              "\nLaufzeitfehler in Zeile:E1 in der Datei \"cfg.txt\"\n  Fehler in >a<   \n ID:13" + ExitLine());
  }
  origins[1].line = -3;  // beyond the log
  ScopedRuleHandler fail(kRuleIdentifier, ThrowFehler<NMeldungen::CRuntimeError>);
  // Line -3 would need entry 2 of a two-entry log, and the test expects exit status 132 instead of
  // a report.
  EXPECT_EQ(Compile().status, 132);
}
