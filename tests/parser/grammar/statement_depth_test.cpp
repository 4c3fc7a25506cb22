// The depth bounds of a statement line are those of the grammar's own
// reading: brackets, operators, "if" and comment marks inside texts, quoted
// texts and addresses never count, nor do the operators of separate
// statements or arguments; and no line, however deep, crashes the compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "driver/section_map.h"
#include "fuzz/fuzz_support.h"
#include "kelcomp_run.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/grammar/grammar.h"
#include "parser/symbol_tables.h"
#include "parser/walker_test_support.h"

namespace {

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int count) {
  return Repeat(open, count) + inner + Repeat(close, count);
}

// ---------------------------------------------------------------------------
// The examples, each run by the built kelcomp in a directory of its
// own, with the exact exit status.

struct SFile {
  std::string name;
  std::string text;
};

struct SProgramCase {
  const char* what;
  std::vector<SFile> files;  // the first is the configuration
  int status;
};

std::string Program(const std::string& body) { return "[Kelbox]\n" + body + "\n[Output]\nprog.txt\n"; }

std::vector<SProgramCase> ProgramCases() {
  std::string addresses = "'1/2/3'u08";
  for (int i = 1; i < 501; ++i) addresses += ",'1/2/3'u08";
  std::string assignments;
  for (int i = 0; i < 341; ++i) assignments += (i == 0 ? "" : "; ") + ("b" + std::to_string(i)) + " = a + 1";
  const std::string label = "$" + std::string(31, '(') + "$";
  std::string page = "[Kelbox]\na = 1\n[WebServer]\npage(1) [$EG$, $A$]\n";
  for (int i = 1; i <= 7; ++i) page += "plink(" + std::to_string(i) + ") [INFO] [2] " + label + "\n";
  page += "[Output]\nprog.txt\n";
  // Macro calls inside each other, each 190 calls deep: 8 of them compile,
  // 32 are more than the walk may hold below one statement.
  const auto nest = [](int levels) {
    std::string library;
    for (int i = 1; i <= levels; ++i) {
      const std::string inner = i < levels ? "N" + std::to_string(i + 1) + "(v)" : "v+1";
      library += ":begin N" + std::to_string(i) + "(v)\n:return " + Nested("abs(", inner, ")", 190) + "\n:end\n";
    }
    return library;
  };
  const std::string deep = Nested("(", "1", ")", 20000);
  const std::string beyondTries = Nested("(", "1", ")", kParseNestingLimit + 200);
  return {
      {"a text holding 201 brackets", {{"cfg.txt", Program("t = $" + std::string(201, '(') + "$")}}, 0},
      {"a text holding 1,300 operators", {{"cfg.txt", Program("t = $" + std::string(1300, '+') + "$")}}, 0},
      {"max of 501 addresses", {{"cfg.txt", Program("x = max(" + addresses + ")")}}, 0},
      {"a block of 341 assignments", {{"cfg.txt", Program("a = 1\n{ " + assignments + " }")}}, 0},
      {"a line comment mark in a text, then 20,000 brackets",
       {{"cfg.txt", Program("x = $//$; y = " + deep)}},
       4},
      // The division would be deeper than the parser tries (1,000 levels):
      // that attempt fails, and the rest of the line is a line comment.
      {"a division by a commented bracket 1,200 deep", {{"cfg.txt", Program("x = 5 //* c */ " + beyondTries)}}, 0},
      {"a dollar name assigned 20,000 brackets", {{"cfg.txt", Program("$a = " + deep + " + $t$")}}, 4},
      {"a chain of 2,000 operators", {{"cfg.txt", Program("x = 1" + Repeat(" + 1", 2000))}}, 4},
      {"a page of seven plink labels of 31 brackets", {{"c.cfg", page}}, 0},
      {"8 macro calls of 190 calls each",
       {{"cfg.txt", "[MacroLibs]\nlib.txt\n[Kelbox]\na = 3u08\nx = N1(a)\n[Output]\nprog.txt\n"},
        {"lib.txt", nest(8)}},
       0},
      {"macro calls nested deeper than the walk may go",
       {{"cfg.txt", "[MacroLibs]\nlib.txt\n[Kelbox]\na = 3u08\nx = N1(a)\n[Output]\nprog.txt\n"},
        {"lib.txt", nest(32)}},
       6},
  };
}

TEST(StatementDepth, ExamplesCompileOrGetTheirUserError) {
  for (const SProgramCase& c : ProgramCases()) {
    const std::string dir = kelcomp_run::MakeWorkDirectory("statement_depth_");
    ASSERT_FALSE(dir.empty());
    for (const SFile& file : c.files) std::ofstream(dir + "/" + file.name, std::ios::binary) << file.text;
    EXPECT_EQ(kelcomp_run::RunKelcomp(dir, "--config " + c.files.front().name), c.status) << c.what;
    const std::string out = kelcomp_run::ReadFile(dir + "/out.txt");
    if (c.status == 4) {
      EXPECT_NE(out.find("STOP Parser --> "), std::string::npos) << c.what;
    }
    if (c.status == 6) {
      EXPECT_NE(out.find("Makro genieriert ung\xFCltigen Code"), std::string::npos) << c.what;
    }
  }
}

// ---------------------------------------------------------------------------
// One line after a few definitions, run by the built kelcomp: the exact
// status, and for a line refused by the syntax frame the column it names.

struct SLineCase {
  const char* what;
  std::string line;
  int status;
  int column = -1;  // -1: not checked
};

std::string Definitions() { return "a = 1\ncnd = 1b01\niffy = 1\nIFfy = 1\nif_2 = 1\np = 1b01\n"; }

void RunLineCases(const std::vector<SLineCase>& cases) {
  for (const SLineCase& c : cases) {
    const std::string dir = kelcomp_run::MakeWorkDirectory("statement_depth_");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/cfg.txt", std::ios::binary) << Program(Definitions() + c.line);
    EXPECT_EQ(kelcomp_run::RunKelcomp(dir, "--config cfg.txt"), c.status) << c.what;
    if (c.column >= 0) {
      const std::string out = kelcomp_run::ReadFile(dir + "/out.txt");
      EXPECT_NE(out.find("Spaltenposition: {" + std::to_string(c.column) + "}"), std::string::npos) << c.what;
    }
  }
}

std::string Chain(const std::string& operand, const std::string& op, int operators) {
  std::string out = operand;
  for (int i = 0; i < operators; ++i) out += " " + op + " " + operand;
  return out;
}

// Attempts the grammar abandons count for nothing, however deep they go.
TEST(StatementDepth, AbandonedAttemptsNeverRefuseTheLine) {
  const int n = kMaxStatementNesting;
  const std::string open201(n + 1, '(');
  RunLineCases({
      // The grammar also tries an if form at a name that begins with "if".
      {"iffy in 200 brackets", "c = " + Nested("(", "iffy", ")", n), 0},
      {"IFfy in 200 brackets", "c = " + Nested("(", "IFfy", ")", n), 0},
      {"if_2 in 200 brackets", "c = " + Nested("(", "if_2", ")", n), 0},
      {"IFfy in 199 calls of max", "c = " + Nested("max(a, ", "IFfy", ")", n - 1), 0},
      {"iffy = 3 in 200 ifs", Nested("if cnd then ", "iffy = 3", " endif", n), 0},
      // A division by a comment is tried first; the rest is a line comment.
      {"5 before //* and 201 brackets", "x = 5 //* note */ " + open201, 0},
      {"1.5 before //* and 201 brackets", "x = 1.5 //* note */ " + open201, 0},
      {"5u08 before //* and 201 brackets", "x = 5u08 //* note */ " + open201, 0},
      {"5% before //* and 201 brackets", "x = 5% //* note */ " + open201, 0},
      {"0x1F before //* and 201 brackets", "x = 0x1F //* note */ " + open201, 0},
      // What the grammar reads beyond the bounds is refused.
      {"a in 201 brackets", "c = " + Nested("(", "a", ")", n + 1), 4, 4 + n},
      {"iffy in 201 brackets", "c = " + Nested("(", "iffy", ")", n + 1), 4, 4 + n},
      {"iffy = 3 in 201 ifs", Nested("if cnd then ", "iffy = 3", " endif", n + 1), 4, 12 * n},
      {"a division by 201 commented brackets", "x = 5 //* c */ " + Nested("(", "a", ")", n + 1), 4, 15 + n},
  });
}

// Each bound at exactly its value and one past it.
TEST(StatementDepth, EachBoundHoldsExactlyAndRefusesOneMore) {
  const int n = kMaxStatementNesting;
  const int ops = kMaxStatementOperators;
  std::string convert;  // 200 levels of five operators each, around 900 p
  for (int i = 0; i < n; ++i) convert += "p or p and a == a + a * -/*c*/convert(";
  convert += Chain("p", "or", 899) + std::string(n, ')');
  RunLineCases({
      {"200 brackets", "x = " + Nested("(", "a", ")", n), 0},
      {"201 brackets", "x = " + Nested("(", "a", ")", n + 1), 4, 4 + n},
      {"200 calls", "x = " + Nested("abs(", "a", ")", n), 0},
      {"201 calls", "x = " + Nested("abs(", "a", ")", n + 1), 4, 4 + 4 * n + 3},
      {"200 ifs", Nested("if cnd then ", "iffy = 3", " endif", n), 0},
      {"201 ifs", Nested("if cnd then ", "iffy = 3", " endif", n + 1), 4, 12 * n},
      // An if's statements are a level deeper than the if.
      {"100 brackets in 100 ifs", Nested("if cnd then ", "iffy = " + Nested("(", "1", ")", 100), " endif", 100), 0},
      {"101 brackets in 100 ifs", Nested("if cnd then ", "iffy = " + Nested("(", "1", ")", 101), " endif", 100), 4,
       1200 + 7 + 100},
      {"a bracket in the condition of the 199th if",
       Nested("if cnd then ", "if (cnd) then iffy = 3 endif", " endif", n - 2), 0},
      {"a bracket in the condition of the 200th if",
       Nested("if cnd then ", "if (cnd) then iffy = 3 endif", " endif", n - 1), 4, 12 * (n - 1) + 3},
      {"1,000 chained operators", "x = " + Chain("a", "+", ops), 0},
      {"1,001 chained operators", "x = " + Chain("a", "+", ops + 1), 4, 4 + 4 * (ops + 1) + 1},
      {"1,000 \";\"", "x = 1" + std::string(ops, ';'), 0},
      {"1,001 \";\"", "x = 1" + std::string(ops + 1, ';'), 4},
      // Per path: the operators of neighbouring operands do not add up.
      {"335 products of four", "x = " + Chain("a*a*a*a", "+", 334), 0},
      {"a path of 1,000 through a bracket", "x = (" + Chain("a", "+", 500) + ") * " + Chain("a", "*", 499), 0},
      {"a path of 1,001 through a bracket", "x = (" + Chain("a", "+", 500) + ") * " + Chain("a", "*", 500), 4},
      {"a path of 1,000 through a call", "x = abs(" + Chain("a", "+", 600) + ") + " + Chain("a", "+", 399), 0},
      {"a path of 1,001 through a call", "x = abs(" + Chain("a", "+", 600) + ") + " + Chain("a", "+", 400), 4},
      {"arguments on paths of their own", "x = max(" + Chain("a", "+", ops) + ", " + Chain("a", "+", ops) + ")",
       0},
      {"the last operand of a chain", "x = " + Chain("a", "+", 500) + " + (" + Chain("a", "+", 500) + ")", 0},
      {"200 levels of five operators around 899", convert, 4},
  });
}

// Lines whose attempts reach the hard limit of the nesting, which once took
// time exponential in their depth: refused at once, at the level that goes
// beyond the bound.
TEST(StatementDepth, AttemptsAtTheHardLimitAnswerAsTheGrammar) {
  RunLineCases({
      {"1,000 else branches", Repeat("if cnd then a = 1 else ", 1000) + "a = 1", 4, 23 * 200},
      // Read once for the if statement and the if form without "endif".
      {"1,000 else branches and one endif", Repeat("if cnd then a = 1 else ", 1000) + "a = 1 endif", 4, 23 * 200},
      {"200 else branches and one endif", Repeat("if cnd then a = 1 else ", 200) + "a = 1 endif", 51},
      {"201 else branches and one endif", Repeat("if cnd then a = 1 else ", 201) + "a = 1 endif", 4, 23 * 200},
      {"ten unclosed ifs around 990 brackets", Repeat("if cnd then ", 10) + "x = " + Nested("(", "a", ")", 990), 4,
       124 + 190},
      {"334 unclosed IF(", "x = " + Repeat("IF(", 334) + "1", 4, 4 + 3 * 200 + 2},
      {"1,001 unclosed If(", "x = " + Repeat("If(", 1001), 4, 4 + 3 * 200 + 2},
      {"1,001 unclosed If( and then", "x = " + Repeat("If(", 1001) + " then", 4, 4 + 3 * 200 + 2},
      {"334 calls of iff", "x = " + Nested("iff(", "a", ")", 334), 4, 4 + 4 * 200 + 3},
      // Places reached at many levels near the hard limit (a call's
      // argument also as the bracket of an if form) are parsed once.
      {"1,000 IF ( before an if statement", Repeat("IF (", 1000) + "a then b = 1 endif", 4, 4 * 199 + 3},
      {"1,000 sums of If( and then", "x = " + Repeat("If(1) + If(", 1000) + " then", 4, 4 + 11 * 200 + 2},
      {"1,000 (If and then", "x = " + Repeat("(If ", 1000) + "a then", 4, 4 + 4 * 200},
      // Flat, but each IF could begin an if form inside the one before: the
      // grammar reads the names of an assignment.
      {"600 names IF with then and endif ahead", Repeat("IF ", 600) + "= 1; y = $then endif$", 5},
  });
}

// The answer of a line does not depend on how deep the parser may try a
// reading: each IF of `IF a THEN ... b = (ENDIF)` could begin an if
// statement inside the one before, which the parser tries to beyond its hard
// limit, yet the grammar reads one flat assignment of several names (5), and
// inside 50 ifs an if without its endif (51), for every length of the run.
TEST(StatementDepth, TheHardLimitDecidesNoAnswer) {
  std::vector<SLineCase> cases;
  for (const int ifs : {900, 999, 1000, 1001, 1500, 10000}) {
    const std::string line = Repeat("IF a THEN ", ifs) + "b = (ENDIF)";
    cases.push_back({"IF a THEN before b = (ENDIF)", line, 5});
    cases.push_back({"the same inside 50 ifs", Nested("if a then ", line, " endif", 50), 51});
  }
  RunLineCases(cases);
}

// Lines that open many levels at many places: the parser's work on them
// grows with their length, and each keeps its answer. R units of 300 IF a
// THEN around b = 1 and 150 ENDIF, joined by ";", are refused where the
// first unit opens its 201st level.
TEST(StatementDepth, LinesOfManyOpenLevelsKeepTheirAnswers) {
  const std::string unit = Repeat("IF a THEN ", 300) + "b = 1" + Repeat(" ENDIF", 150);
  const auto units = [&unit](int count) {
    std::string line = unit;
    for (int i = 1; i < count; ++i) line += "; " + unit;
    return line;
  };
  RunLineCases({
      {"10 units", units(10), 4, 2000},
      {"40 units", units(40), 4, 2000},
  });
}

// An empty call is a level as a call with arguments is: 200 brackets and
// calls hold an empty call inside them, 201 do not, refused at its "(".
TEST(StatementDepth, AnEmptyCallIsALevel) {
  const int n = kMaxStatementNesting;
  RunLineCases({
      {"hour() in 199 brackets", "x = " + Nested("(", "hour()", ")", n - 1), 0},
      {"hour() in 200 brackets", "x = " + Nested("(", "hour()", ")", n), 4, 4 + n + 4},
      {"hour () in 200 brackets", "x = " + Nested("(", "hour ( )", ")", n), 4, 4 + n + 5},
      {"hour() in 199 calls", "x = " + Nested("abs(", "hour()", ")", n - 1), 0},
      {"hour() in 200 calls", "x = " + Nested("abs(", "hour()", ")", n), 4, 4 + 4 * n + 4},
      {"hour() in 199 ifs", Nested("if cnd then ", "a = hour()", " endif", n - 1), 0},
      {"hour() in 200 ifs", Nested("if cnd then ", "a = hour()", " endif", n), 4, 12 * n + 8},
  });
}

// A name that begins with "if" is a name wherever an expression begins with
// it: an if form is read in its place only where "if" is a word of its own.
// The line's answer is the grammar's, whatever encloses it.
TEST(StatementDepth, NamesThatBeginWithIfAreNamesWhereverTheyStand) {
  const std::string ifs500 = Repeat("if", 500) + "a";
  const std::string ifs450 = Repeat("if", 450) + "a";
  const std::string head = "[MacroLibs]\nlib.txt\n[Kelbox]\nx = 1\nifx = 1\nifa = 1b01\nh = 0\nb = 0\nc = 1b01\n" + ifs500 +
                           " = 1b01\n" + ifs450 + " = 1b01\n";
  const std::string library = ":begin iffy(v)\n:return v + 1\n:end\n:begin Iff(v)\n:return v + 2\n:end\n";
  struct SCase {
    const char* what;
    std::string line;
    int status;
  };
  const std::vector<SCase> cases = {
      {"ifx == 1 as a condition", "if ifx == 1 then h = 1 else h = 2 endif", 0},
      {"ifa as a condition", "if ifa then b = 2 endif", 0},
      {"a macro named iffy in a condition", "if iffy(ifx) > 1 then h = 1 endif", 0},
      {"a macro named Iff in a condition", "if Iff(ifx) > 1 then h = 1 else h = 3 endif", 0},
      {"ifx == 1 behind an operator", "if 1 == ifx then h = 1 endif", 0},
      {"ifx == 1 in brackets", "if (ifx == 1) then h = 1 endif", 0},
      // Without endif, the if forms' own message.
      {"ifx in an if without endif", "if ifx == 1 then h = 1", 51},
      {"ifx in an else chain without endif", "if c then h = 1 else if ifx == 2 then h = 2 else h = 3", 51},
      // The if statement's own keyword is read as ever: this is the if
      // statement whose condition is x == 1; without endif, ifx is a name
      // and the rest of the line no statement.
      {"a statement ifx == 1 then ... endif", "ifx == 1 then h = 1 endif", 0},
      {"a statement ifx == 1 then", "ifx == 1 then h = 1", 4},
      // Only a lower-case "if" is never a name: IF and If begin an
      // assignment of several names or an expression where no if statement
      // with its endif matches, the first statement of the line or in a branch.
      {"IF ... then h = 1, an assignment of names", "IF c then h = 1", 5},
      {"If ... else without endif", "If c then h = 1 else h = 2", 4},
      {"IF ... else ... endif", "IF c then h = 1 else h = 2 endif", 0},
      {"IF without endif in an else branch", "if c then h = 1 else IF c then h = 2 endif", 51},
      {"If ... else in an else branch", "if c then h = 1 else If c then h = 2 else h = 3", 4},
      {"IF ... else ... endif in an else branch", "if c then h = 1 else IF c then h = 2 else h = 3 endif", 51},
      {"a name of 500 ifs alone", "if " + ifs500 + " then b = 2 endif", 0},
      {"a name of 500 ifs in an if", Nested("if c then ", "if " + ifs500 + " then b = 2 endif", " endif", 1), 0},
      {"a name of 500 ifs in three ifs", Nested("if c then ", "if " + ifs500 + " then b = 2 endif", " endif", 3), 0},
      {"a name of 450 ifs in 100 ifs", Nested("if c then ", "if " + ifs450 + " then b = 2 endif", " endif", 100), 0},
      {"a name of 450 ifs in 199 ifs", Nested("if c then ", "if " + ifs450 + " then b = 2 endif", " endif", 199), 0},
      {"a name of 450 ifs in 200 ifs", Nested("if c then ", "if " + ifs450 + " then b = 2 endif", " endif", 200), 4},
      {"ifx + ifx in 200 brackets", "y = " + Nested("(", "ifx + ifx", ")", 200), 0},
      {"ifx + ifx in 201 brackets", "y = " + Nested("(", "ifx + ifx", ")", 201), 4},
  };
  for (const SCase& c : cases) {
    const std::string dir = kelcomp_run::MakeWorkDirectory("statement_depth_");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/lib.txt", std::ios::binary) << library;
    std::ofstream(dir + "/cfg.txt", std::ios::binary) << head << c.line << "\n[Output]\nprog.txt\n";
    EXPECT_EQ(kelcomp_run::RunKelcomp(dir, "--config cfg.txt"), c.status) << c.what;
  }
}

// A macro line compiled inside a long statement keeps the whole bounds.
TEST(StatementDepth, MacroLinesKeepTheBoundsDeepInTheWalk) {
  const std::string library = ":begin deep(v)\n:return " + Nested("abs(", "v", ")", 190) + "\n:end\n";
  struct SCase {
    std::string line;
    int status;
  };
  const std::vector<SCase> cases = {
      {"c = deep(a)", 0},
      {"c = deep(a)" + Nested(" + a", "", "", 990), 0},
      {"c = " + Nested(" a +", "", "", 990) + " deep(a)", 0},
  };
  for (const SCase& c : cases) {
    const std::string dir = kelcomp_run::MakeWorkDirectory("statement_depth_");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/lib.txt", std::ios::binary) << library;
    std::ofstream(dir + "/cfg.txt", std::ios::binary)
        << "[MacroLibs]\nlib.txt\n[Kelbox]\na = 3u08\n" << c.line << "\n[Output]\nprog.txt\n";
    EXPECT_EQ(kelcomp_run::RunKelcomp(dir, "--config cfg.txt"), c.status) << c.line.substr(0, 40);
  }
}

// Operands named like the keyword "if" in any case, with a "then" later on
// the line (in a comment, a text or a statement), are tried as if forms at
// each operand; that costs a few steps, and every such line gets its own
// answer, never the refusal for its work.
TEST(StatementDepth, NamesSpeltLikeIfWithThenAheadGetTheirOwnAnswer) {
  const auto list = [](const std::string& operand, int count) {
    std::string out = operand;
    for (int i = 1; i < count; ++i) out += "," + operand;
    return out;
  };
  // The names and the line alone in the program; each gets the answer of
  // the compile after the parse (a text added to a number: 14; more
  // arguments than a call may take: 11).
  struct SAlone {
    const char* what;
    std::string body;
    int status;
  };
  const std::vector<SAlone> alone = {
      {"1,000 operands IF before a comment with then", "IF = 1\nq = max(" + list("IF", 1000) + ") // then", 0},
      {"1,000 operands If before a text with then", "If = 1\nq = max(" + list("If", 1000) + ") + $then$", 14},
      {"3,000 operands (IF -a) before an if statement",
       "IF = 1\na = 1\nb = 1b01\nq = max(" + list("(IF -a)", 3000) + "); if b then y = 1 endif", 11},
      {"3,000 operands IF - IF before an if statement",
       "IF = 1\nb = 1b01\nq = max(" + list("IF - IF", 3000) + "); if b then y = 1 endif", 11},
  };
  for (const SAlone& c : alone) {
    const std::string dir = kelcomp_run::MakeWorkDirectory("statement_depth_");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/cfg.txt", std::ios::binary) << Program(c.body);
    EXPECT_EQ(kelcomp_run::RunKelcomp(dir, "--config cfg.txt"), c.status) << c.what;
  }
  RunLineCases({
      // Runs of if forms without endif get their own error, however many.
      {"48 If (a) then before b = 1", Repeat("If (a) then ", 48) + "b = 1", 51},
      {"199 If (a) then before b = 1", Repeat("If (a) then ", 199) + "b = 1", 51},
      {"199 IF (cnd) then a = 1 else before a = 1", Repeat("IF (cnd) then a = 1 else ", 199) + "a = 1", 51},
      // Calls of a function IF that does not exist.
      {"two nests of 199 IF (",
       "x = " + Nested("IF (", "a", ")", 199) + " + " + Nested("IF (", "a", ")", 199) + " // then", 6},
  });
}

// The work budget is set from the costliest lines within the bounds: lines
// of every shape that parse whole, names spelt like keywords in any case and
// a "then" later on the line among them, each long enough that the part of
// the budget per character counts, take at most half of their budget.
TEST(StatementDepth, LinesWithinTheBoundsTakeAtMostHalfTheirBudget) {
  const auto list = [](const std::string& operand, int count) {
    std::string out = operand;
    for (int i = 1; i < count; ++i) out += "," + operand;
    return out;
  };
  const auto joined = [](const std::string& statement, int count) {
    std::string out = statement;
    for (int i = 1; i < count; ++i) out += "; " + statement;
    return out;
  };
  std::vector<std::string> lines;
  for (const std::string word : {"IF", "If", "iF"}) {
    for (const std::string tail : {" // then", " + $then$", "; if cnd then y = 1 endif", " // then else endif"}) {
      for (const std::string& operand :
           {word, word + "(1)", "(" + word + " -a)", word + " - " + word, word + " -1", word + " and a", "-" + word,
            Nested(word + "(", "a", ")", 198), Nested(word + " - (", "a", ")", 198), Nested("(", word, ")", 198)}) {
        lines.push_back("q = max(" + list(operand, operand.size() > 100 ? 40 : 20000) + ")" + tail);
      }
      lines.push_back(joined("a = " + word + " - b", 5000) + tail);
    }
    lines.push_back(Repeat(word + " (a) then ", 199) + "b = 1");
    lines.push_back(Repeat(word + " (cnd) then a = 1 else ", 199) + "a = 1");
    lines.push_back(Repeat(word + " (cnd) then a = 1 else ", 199) + "a = 1 endif");
    lines.push_back(joined(Repeat(word + " (a) then ", 20) + "b = 1" + Repeat(" endif", 20), 200));
    lines.push_back(joined(word + " (a) then b = 1 else c = 2 endif", 5000));
    // If forms inside each other with brace blocks, many of them on a line.
    lines.push_back(joined(Repeat(word + " (a) then { " + word + "(1); ", 20) + "b = 1" + Repeat(" }", 20), 50));
    lines.push_back(joined(Repeat(word + " (a) and (b) then { ", 20) + "b = 1" + Repeat(" }", 20), 50));
    lines.push_back(joined(Repeat(word + " (a) then { b = 1 } else { ", 20) + "b = 1" + Repeat(" }", 20), 50));
    lines.push_back(Repeat(word + " -a then ", 199) + "b = 1");
    lines.push_back(Repeat(word + " a THEN ", 1100) + "b = (ENDIF)");
    lines.push_back("x = " + Nested(word + "(", "a", ")", 199) + " // then");
  }
  lines.push_back("q = max(" + list(Nested("(", "a", ")", 199), 50) + ")");
  lines.push_back("q = max(" + list(Nested("-(", "a", ")", 198), 50) + ")");
  lines.push_back("q = max(" + list("(a)", 20000) + ")");
  lines.push_back(joined("a", 20000));
  lines.push_back(Repeat("if cnd then a = 1 else ", 199) + "a = 1 endif");
  for (const std::string& line : lines) {
    const std::uint64_t before = ParseWorkDone();
    const ParseResult parsed = ParseStatementLine(line);
    const std::uint64_t work = ParseWorkDone() - before;
    EXPECT_TRUE(parsed.full) << line.substr(0, 200);
    EXPECT_LE(work, (kParseWorkPerCharacter * line.size() + kParseWorkPerLine) / 2)
        << line.size() << " characters, " << work / line.size() << " a character: " << line.substr(0, 200);
  }
}

// ---------------------------------------------------------------------------
// Property: random lines that the grammar accepts, mixing every literal form
// and comments with deep nesting and long chains. Each parses whole exactly
// when its nesting and its chained operators are within the bounds, within a
// quarter of its work budget, and compiles to a status below 100 without a
// crash.

// A generated piece of a line, with what the parser counts for it.
struct SPiece {
  std::string text;
  int nesting = 0;  // brackets, calls and ifs around its deepest point
  int chained = 0;  // chained operators on its deepest path
  bool number = false;
};

class CLineMaker {
 public:
  explicit CLineMaker(unsigned seed) : random_(seed) {}

  SPiece Line() {
    longChainLeft_ = OneIn(3);
    // Mostly around the bounds, now and then far beyond them.
    SPiece line = OneIn(10)  ? FarTooDeep(kMaxStatementNesting + Below(30000))
                  : OneIn(2) ? Statement(Below(40))
                             : Statement(kMaxStatementNesting - 50 + Below(110));
    if (OneIn(3)) {
      const SPiece second = Statement(Below(4));
      const bool braces = OneIn(2);
      line.text = (braces ? "{ " : "") + line.text + "; " + second.text + (braces ? " }" : "");
      Merge(line, second);
      ++line.chained;  // the ";" above both
    }
    if (OneIn(4)) line.text += " // " + Junk("", 12);
    return line;
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool OneIn(int n) { return Below(n) == 0; }

  static void Merge(SPiece& into, const SPiece& other) {
    into.nesting = std::max(into.nesting, other.nesting);
    into.chained = std::max(into.chained, other.chained);
  }

  // Characters and words that mean something outside a literal, without
  // those in `forbidden`.
  std::string Junk(const std::string& forbidden, int pieces) {
    static const char* const kPieces[] = {"(",  ")",    "((((", "{",    "}",  "/",  "*",      ";", "'", ",",
                                          "=",  "+",    " ",    "if ",  "endif", "//", "/*", "*/", "\"", "$",
                                          "a",  "1/2/3", "then", "and", "-",  "!",  "1.2.3", "%"};
    std::string out;
    const int count = OneIn(40) ? Below(400) : Below(pieces);
    for (int i = 0; i < count; ++i) {
      const std::string piece = kPieces[Below(sizeof kPieces / sizeof *kPieces)];
      if (piece.find_first_of(forbidden) == std::string::npos) out += piece;
    }
    return out;
  }

  std::string BlockComment() {
    std::string inside = Junk("", 10);
    for (size_t at = inside.find("*/"); at != std::string::npos; at = inside.find("*/")) inside.insert(at + 1, " ");
    return "/* " + inside + " */";
  }

  SPiece Literal() {
    SPiece literal;
    switch (Below(6)) {
      case 0:
        literal.text = "$" + Junk("$", 8) + "$" + (OneIn(4) ? "c14" : "");
        break;
      case 1:
        literal.text = "\"" + Junk("\"", 8) + "\"" + (OneIn(3) ? "c14" : "");
        break;
      case 2: {
        static const char* const kAddresses[] = {"'1/2/3'u08", "''1/2/3''b01", "'31/7/255'u16"};
        literal.text = kAddresses[Below(3)];
        break;
      }
      case 3: {
        static const char* const kNumbers[] = {"1", "0x1f", "2u08", "1.5f32", "7%"};
        literal.text = kNumbers[Below(5)];
        literal.number = true;
        break;
      }
      default:
        literal.text = "a";
    }
    return literal;
  }

  // A short literal, of every form.
  SPiece Short() {
    static const char* const kShort[] = {"1", "a", "'1/2/3'u08", "$)$", "$//$", "\"/*\"", "\"(\"c14"};
    return {kShort[Below(7)], 0, 0, false};
  }

  // A literal, or a few literals and operators in a bracket, a call or
  // behind a prefix operator; with a comment in front now and then.
  SPiece Operand(bool plain) {
    if (!OneIn(4)) return Short();
    if (plain || !OneIn(8)) return Commented(Literal());
    return Commented(Wrapped(Chain(nullptr, true)));
  }

  SPiece Commented(SPiece operand) {
    // A comment in front of an operand is the grammar's; one in front of a
    // prefix operator is not (it belongs after the operator).
    if (OneIn(4) && operand.text[0] != '-' && operand.text[0] != '!') {
      operand.text = BlockComment() + " " + operand.text;
      operand.number = false;
    }
    return operand;
  }

  // `inner` one level down: in a bracket, a call or behind a prefix operator.
  SPiece Wrapped(const SPiece& inner) {
    SPiece operand{"", inner.nesting + 1, inner.chained, false};
    switch (Below(5)) {
      case 0:
        operand.text = "(" + inner.text + ")";
        break;
      case 1:
        operand.text = "abs(" + inner.text + ")";
        break;
      case 2:
        operand.text = OneIn(2) ? "max(" + inner.text + ", " + Literal().text + ")"
                                : "max(" + Literal().text + ", " + inner.text + ")";
        break;
      default:
        operand.text = std::string(OneIn(2) ? "-" : "!") + (OneIn(3) ? BlockComment() : "") + "(" + inner.text + ")";
    }
    return operand;
  }

  // Operands joined by one operator, `spine` among them if given: a chain of
  // one less than the operators. `plain`: a few literals only.
  SPiece Chain(const SPiece* spine, bool plain) {
    static const char* const kOperators[] = {"+", "-", "*", "/", "==", "<", "and", "or"};
    const std::string op = kOperators[Below(8)];
    // One chain of a line may be long.
    const bool longChain = !plain && longChainLeft_ && OneIn(8);
    longChainLeft_ = longChainLeft_ && !longChain;
    const int operators = longChain ? Below(kMaxStatementOperators + 300) : Below(plain ? 3 : 4);
    const int at = Below(operators + 1);
    SPiece expression;
    SPiece previous;
    // The deepest path: the operators above each operand (all of them above
    // the first, one less for each later one) and those inside it.
    int below = 0;
    for (int i = 0; i <= operators; ++i) {
      const SPiece operand = spine != nullptr && i == at ? Commented(*spine)
                             : longChain && !OneIn(20)  ? Short()
                                                        : Operand(plain);
      if (i > 0) {
        // After a number, "/" and a comment may be written as one "//*":
        // the grammar still reads a division.
        const bool joined = op == "/" && previous.number && operand.text.rfind("/*", 0) == 0;
        expression.text += joined ? " /" : " " + op + " ";
      }
      expression.text += operand.text;
      Merge(expression, operand);
      below = std::max(below, i == 0 ? operand.chained : operand.chained - i + 1);
      previous = operand;
    }
    expression.chained = operators + below;
    return expression;
  }

  // An expression `nesting` levels deep, built from the inside out.
  SPiece Expression(int nesting) {
    SPiece expression = Chain(nullptr, false);
    for (int level = 0; level < nesting; ++level) {
      const SPiece operand = Wrapped(expression);
      expression = Chain(&operand, false);
    }
    return expression;
  }

  SPiece Assignment(int nesting) {
    SPiece value = Expression(nesting);
    value.text = (OneIn(3) ? "$d" : "x") + std::string(" = ") + value.text;
    return value;
  }

  // `branch` inside an if: a level around its condition and its statements.
  SPiece InIf(const SPiece& condition, const SPiece& branch) {
    SPiece statement;
    SPiece inside = branch;
    switch (Below(3)) {
      case 0:
        statement.text = "if " + condition.text + " then " + branch.text + " endif";
        break;
      case 1: {
        const SPiece other = Assignment(Below(3));
        statement.text = "if " + condition.text + " then " + branch.text + " else " + other.text + " endif";
        Merge(inside, other);
        break;
      }
      default: {
        const SPiece other = Assignment(Below(3));
        statement.text = "IF " + condition.text + " Then { " + branch.text + "; " + other.text + " } ENDIF";
        Merge(inside, other);
        ++inside.chained;  // the ";" above both
      }
    }
    statement.nesting = 1 + std::max(condition.nesting, inside.nesting);
    statement.chained = std::max(condition.chained, inside.chained);
    return statement;
  }

  // A statement nested `nesting` levels deep, built in one pass: ifs, then
  // brackets, calls and prefix operators, with literals beside them.
  SPiece FarTooDeep(int nesting) {
    const int ifs = Below(nesting + 1);
    std::string open;
    std::string close;  // backwards
    int chained = 0;
    for (int i = 0; i < ifs; ++i) {
      open += "if " + Literal().text + " then ";
      close += "fidne ";
    }
    open += "x = ";
    for (int i = ifs; i < nesting; ++i) {
      static const char* const kOpen[] = {"(", "abs(", "max(a, ", "-(", "!/* ( */("};
      const int operators = OneIn(8) ? Below(3) : 0;
      chained += std::max(0, operators - 1);
      for (int k = 0; k < operators; ++k) open += Literal().text + " + ";
      open += kOpen[Below(5)];
      close += ")";
    }
    return {open + Literal().text + std::string(close.rbegin(), close.rend()), nesting, chained, false};
  }

  // A statement `nesting` levels deep: ifs around an assignment, or around
  // an if whose condition goes the rest of the way.
  SPiece Statement(int nesting) {
    const int ifs = OneIn(2) ? Below(nesting + 1) : 0;
    SPiece statement;
    int wrapped = 0;
    if (ifs > 0 && OneIn(3)) {
      statement = InIf(Expression(nesting - ifs), Assignment(Below(3)));
      wrapped = 1;
    } else {
      statement = Assignment(nesting - ifs);
    }
    for (; wrapped < ifs; ++wrapped) statement = InIf(Expression(Below(2)), statement);
    return statement;
  }

  std::mt19937 random_;
  bool longChainLeft_ = false;
};

// The line compiled as the [Kelbox] section after "a = 1": the exit status,
// or -1 when the section compiled.
int CompileStatus(const std::string& line) {
  gSectionMap.clear();
  gSectionStartLines.clear();
  ClearSymbolTables();
  gCompilePhase = kPhaseUserProgram;
  std::vector<std::string> lines = {"[Kelbox]", "a = 1", line};
  std::vector<SLineOrigin> origins;
  PhysicalLineLengths lengths;
  fuzz_support::OneOriginPerLine(lines, origins, lengths);
  SplitSections(lines);
  ProgramObjectVector objects;
  const SSectionRange* section = FindSection(kSectionKelbox);
  const int status = walker_test::RunUntilExit([&] {
                       CompileProgramSection(lines, section->first, section->end, objects, origins, lengths);
                     }).status;
  ClearSymbolTables();
  gSectionMap.clear();
  gSectionStartLines.clear();
  fuzz_support::DeleteObjects(objects);
  return status;
}

TEST(StatementDepth, GeneratedLinesParseWithinTheBoundsAndNeverCrash) {
  CLineMaker maker(20240537);
  int refused = 0;
  int accepted = 0;
  for (int i = 0; i < 250; ++i) {
    const SPiece line = maker.Line();
    const bool within = line.nesting <= kMaxStatementNesting && line.chained <= kMaxStatementOperators;
    const std::uint64_t before = ParseWorkDone();
    const ParseResult parsed = ParseStatementLine(line.text);
    const std::uint64_t work = ParseWorkDone() - before;
    ASSERT_EQ(parsed.full, within) << "nesting " << line.nesting << ", chained " << line.chained << ": "
                                   << line.text.substr(0, 2000);
    // A line within the bounds takes well less work than its budget.
    if (within) {
      EXPECT_LE(work, (kParseWorkPerCharacter * line.text.size() + kParseWorkPerLine) / 4) << line.text.substr(0, 2000);
    }
    if (!within) {
      ++refused;
      EXPECT_EQ(parsed.length, 0u) << line.text.substr(0, 2000);
      EXPECT_TRUE(parsed.stop >= line.text.c_str() && parsed.stop <= line.text.c_str() + line.text.size());
      if (line.text.size() > 100000) continue;  // refused at once; nothing more to learn from compiling it
    } else {
      ++accepted;
    }
    const int status = CompileStatus(line.text);
    EXPECT_LT(status, 100) << line.text.substr(0, 2000);
    if (!within) {
      EXPECT_EQ(status, 4) << line.text.substr(0, 2000);
    }
  }
  // The generator reaches both sides of the bounds.
  EXPECT_GT(refused, 40);
  EXPECT_GT(accepted, 100);
}

}  // namespace
