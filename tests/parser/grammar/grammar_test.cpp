#include "parser/grammar/grammar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Tree as text: id "text" [children], children in braces.
std::string Dump(const ParseTreeNode& node) {
  std::string out = std::to_string(NodeRule(node)) + "\"" + NodeText(node) + "\"";
  if (!node.children.empty()) {
    out += "{";
    for (size_t i = 0; i < node.children.size(); ++i) {
      if (i > 0) out += " ";
      out += Dump(node.children[i]);
    }
    out += "}";
  }
  return out;
}

std::string DumpLine(const std::string& line) {
  ParseResult r = ParseStatementLine(line);
  std::string out = r.full ? "full " : "stop@" + std::to_string(r.stop - line.c_str());
  if (r.full && r.trees.size() == 1) out += Dump(r.trees[0]);
  return out;
}

}  // namespace

struct SParseCase {
  const char* line;
  const char* expected;  // "full <tree>" or "stop@<offset>"
};

// Lines from the language's own rules: node ids, texts, tree shapes, and the
// lines that must not parse with the place the parser stops.
const SParseCase kParseCases[] = {
    {"IF a == 1 THEN b = 1 ENDIF", "full 14\"IF\"{10\"==\"{3\"a\" 1\"1\"} 0\"THEN\" 13\"=\"{3\"b\" 1\"1\"} 0\"ENDIF\"}"},
    {"if a == 1 then b = 1 endif", "full 14\"if\"{10\"==\"{3\"a\" 1\"1\"} 0\"then\" 13\"=\"{3\"b\" 1\"1\"} 0\"endif\"}"},
    {"x = 12.5%", "full 13\"=\"{3\"x\" 20\"12.5\"}"},
    {"a = 1;;", "full 16\";\"{16\";\"{13\"=\"{3\"a\" 1\"1\"}}}"},
    {"", "full 23\"\""},
    {"   ", "full 23\"\""},
    {"x = a and b or c", "full 13\"=\"{3\"x\" 12\"or\"{11\"and\"{3\"a\" 3\"b\"} 3\"c\"}}"},
    {"x = a AND b Xor c", "full 13\"=\"{3\"x\" 12\"Xor\"{11\"AND\"{3\"a\" 3\"b\"} 3\"c\"}}"},
    {"Else = 1", "full 13\"=\"{3\"Else\" 1\"1\"}"},
    {"ifx = 1", "full 13\"=\"{3\"ifx\" 1\"1\"}"},
    {"else_1 = endif2", "full 13\"=\"{3\"else_1\" 3\"endif2\"}"},
    {"x = ''1/2/3''b01", "full 13\"=\"{3\"x\" 21\"''1/2/3''b01\"}"},
    {"a = 1; b = 2;; c = 3", "full 16\";\"{13\"=\"{3\"a\" 1\"1\"} 13\"=\"{3\"b\" 1\"2\"} 13\"=\"{3\"c\" 1\"3\"}}"},
    {"a = 1   ", "full 13\"=\"{3\"a\" 1\"1\"}"},
    {"x = 1.", "full 13\"=\"{3\"x\" 2\"1.\"}"},
    {"x = .5", "full 13\"=\"{3\"x\" 2\".5\"}"},
    {"x = 1.5e3", "full 13\"=\"{3\"x\" 2\"1.5e3\"}"},
    {"x = 5", "full 13\"=\"{3\"x\" 1\"5\"}"},
    {"x = -5", "full 13\"=\"{3\"x\" 1\"-5\"}"},
    {"x = -a", "full 13\"=\"{3\"x\" 7\"-\"{3\"a\"}}"},
    {"x = !a", "full 13\"=\"{3\"x\" 7\"!\"{3\"a\"}}"},
    {"x = 1.5f32", "full 13\"=\"{3\"x\" 19\"1.5f32\"}"},
    {"x = 1u08", "full 13\"=\"{3\"x\" 18\"1u08\"}"},
    {"x = 0x1F", "full 13\"=\"{3\"x\" 31\"0x1F\"}"},
    {"x = 0xFF", "full 13\"=\"{3\"x\" 31\"0xFF\"}"},
    {"x = 0x1Fu08", "full 13\"=\"{3\"x\" 32\"0x1Fu08\"}"},
    {"x = 192.168.0.1", "full 13\"=\"{3\"x\" 27\"192.168.0.1\"}"},
    {"x = 1.2.3", "full 13\"=\"{3\"x\" 34\"1.2.3\"}"},
    {"x = \"ab\"c14", "full 13\"=\"{3\"x\" 24\"\"ab\"c14\"}"},
    {"x = \"ab\"", "full 13\"=\"{3\"x\" 4\"\"ab\"\"}"},
    {"x = $ab$c14", "full 13\"=\"{3\"x\" 25\"$ab$\"}"},
    {"x = $ab$c1400", "full 13\"=\"{3\"x\" 26\"$ab$\"}"},
    {"x = $ab$", "full 13\"=\"{3\"x\" 26\"$ab$\"}"},
    {"$x = __y", "full 13\"=\"{22\"$x\" 33\"__y\"}"},
    {"x = a - b - c", "full 13\"=\"{3\"x\" 9\"-\"{9\"-\"{3\"a\" 3\"b\"} 3\"c\"}}"},
    {"x = (a + b) * c", "full 13\"=\"{3\"x\" 8\"*\"{9\"+\"{3\"a\" 3\"b\"} 3\"c\"}}"},
    {"x = a =< b", "full 13\"=\"{3\"x\" 10\"=<\"{3\"a\" 3\"b\"}}"},
    {"write(a, 1b01)", "full 5\"write\"{3\"a\" 18\"1b01\"}"},
    {"f()", "full 5\"f\""},
    {"x = address(1, b)", "full 13\"=\"{3\"x\" 36\"address\"{1\"1\" 3\"b\"}}"},
    {"// note", "full 15\"\"{0\"//\" 0\" \" 0\"n\" 0\"o\" 0\"t\" 0\"e\"}"},
    {"a = 1 // c", "full 13\"=\"{3\"a\" 1\"1\" 15\"\"{0\"//\" 0\" \" 0\"c\"}}"},
    {"if a then {b = 1; c = 2} else d = 3 endif",
     "full 14\"if\"{3\"a\" 0\"then\" 30\"\"{0\"{\" 16\";\"{13\"=\"{3\"b\" 1\"1\"} 13\"=\"{3\"c\" 1\"2\"}} 0\"}\"} "
     "0\"else\" 13\"=\"{3\"d\" 1\"3\"} 0\"endif\"}"},
    // A bracketed operand grouped with a comment keeps its place in the
    // tree around the brackets.
    {"x = (a /*n*/) - b", "full 13\"=\"{3\"x\" 9\"-\"{6\"\"{3\"a\" 15\"\"{0\"/*\" 0\"n\" 0\"*/\"}} 3\"b\"}}"},
    {"y = (b /*m*/)", "full 13\"=\"{3\"y\" 6\"\"{3\"b\" 15\"\"{0\"/*\" 0\"m\" 0\"*/\"}}}"},
    {"f((/*n*/ a), b)", "full 5\"f\"{6\"\"{15\"\"{0\"/*\" 0\"n\" 0\"*/\"} 3\"a\"} 3\"b\"}"},
    {"x = -((a /*n*/))", "full 13\"=\"{3\"x\" 7\"-\"{6\"\"{3\"a\" 15\"\"{0\"/*\" 0\"n\" 0\"*/\"}}}}"},
    {"if a then b = 1", "full 29\"if\"{3\"a\" 13\"=\"{3\"b\" 1\"1\"}}"},
    {"if a then b = 1 else c = 2", "full 28\"if\"{3\"a\" 13\"=\"{3\"b\" 1\"1\"} 13\"=\"{3\"c\" 1\"2\"}}"},
    // Lines that do not parse: the offset is where the unconsumed rest starts.
    {"else = 1", "stop@0"},
    {"  else = 1", "stop@2"},
    {"x = 0x123", "stop@8"},
    {"x = 12.55%", "stop@9"},
    {"a = 1;; b = 2", "stop@8"},
    {"x = \"ab\"\"cd\"", "stop@8"},
    {"x = 0xFFFF", "stop@8"},
    {"x = '1/2/3'", "stop@2"},
    {"x = = 1", "stop@2"},
    {"x = 1 )", "stop@6"},
};

TEST(Grammar, ParseTreeTable) {
  for (const SParseCase& c : kParseCases) EXPECT_EQ(DumpLine(c.line), c.expected) << c.line;
}

TEST(Grammar, MatchLengthCountsTokensWithoutBlanks) {
  ParseResult r = ParseStatementLine("x   =   =  1");
  EXPECT_FALSE(r.full);
  EXPECT_EQ(r.length, 1u);
  EXPECT_EQ(ParseStatementLine("   ").length, 0u);
  EXPECT_EQ(ParseStatementLine("else = 1").length, 0u);
}

TEST(Grammar, TextEndsAtFirstNul) {
  std::string line("a = 1\0garbage", 13);
  EXPECT_TRUE(ParseStatementLine(line).full);
}

TEST(Grammar, ReusedGrammarGivesIndependentTrees) {
  ParseResult first = ParseStatementLine("a = 1");
  ParseResult second = ParseStatementLine("b = 2");
  ASSERT_TRUE(first.full && second.full);
  EXPECT_EQ(Dump(first.trees[0]), "13\"=\"{3\"a\" 1\"1\"}");
  EXPECT_EQ(Dump(second.trees[0]), "13\"=\"{3\"b\" 1\"2\"}");
}

std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int n) {
  std::string line;
  for (int i = 0; i < n; ++i) line += open;
  line += inner;
  for (int i = 0; i < n; ++i) line += close;
  return line;
}

TEST(Grammar, DeepNestingIsRefusedNotOverflowed) {
  const std::string prefix = "x = ";
  EXPECT_TRUE(ParseStatementLine(prefix + Nested("(", "1", ")", kMaxStatementNesting)).full);
  EXPECT_TRUE(ParseStatementLine(prefix + Nested("f(", "1", ")", kMaxStatementNesting)).full);
  EXPECT_TRUE(ParseStatementLine(Nested("if a then ", "b = 1", " endif", kMaxStatementNesting)).full);
  EXPECT_TRUE(ParseStatementLine(Nested("if a then { ", "b = 1", " } endif", kMaxStatementNesting)).full);

  // Refused at the bracket, call bracket or "if" that opens one level more.
  std::string parens = prefix + Nested("(", "1", ")", 100000);
  ParseResult r = ParseStatementLine(parens);
  EXPECT_FALSE(r.match);
  EXPECT_FALSE(r.full);
  EXPECT_EQ(r.length, 0u);
  EXPECT_EQ(r.stop - parens.c_str(), static_cast<long>(prefix.size()) + kMaxStatementNesting);
  const std::string calls = prefix + Nested("f(", "1", ")", kMaxStatementNesting + 1);
  r = ParseStatementLine(calls);
  EXPECT_FALSE(r.full);
  EXPECT_EQ(r.stop - calls.c_str(), static_cast<long>(prefix.size()) + 2 * kMaxStatementNesting + 1);
  const std::string ifs = Nested("if a then ", "b = 1", " endif", 100000);
  r = ParseStatementLine(ifs);
  EXPECT_FALSE(r.full);
  EXPECT_EQ(r.stop - ifs.c_str(), 10L * kMaxStatementNesting);
  EXPECT_FALSE(ParseStatementLine(prefix + Nested("{", "", "}", 100000)).full);

  // A chain of operators is a deep tree: a + b + c is a chain of two.
  // Refused after the operand whose operator is one too many.
  std::string chain = "x = 1";
  for (int i = 0; i < kMaxStatementOperators; ++i) chain += "+1";
  EXPECT_TRUE(ParseStatementLine(chain).full);
  chain += "+1";
  r = ParseStatementLine(chain);
  EXPECT_FALSE(r.full);
  EXPECT_EQ(r.stop, chain.c_str() + chain.size());  // after the operand that chains one too many
  std::string semicolons = "a = 1" + std::string(kMaxStatementOperators, ';');
  EXPECT_TRUE(ParseStatementLine(semicolons).full);
  EXPECT_FALSE(ParseStatementLine(semicolons + ";").full);
  EXPECT_FALSE(ParseStatementLine("a = 1" + std::string(100000, ';')).full);
  // Chains inside brackets add to the chain around them ...
  const std::string half = Nested("1+", "1", "", kMaxStatementOperators / 2 + 1);
  EXPECT_TRUE(ParseStatementLine(prefix + "(" + half + ") + 1").full);
  EXPECT_FALSE(ParseStatementLine(prefix + "(" + half + ") + " + half).full);
  // ... but not chains of other arguments, or of other statements.
  EXPECT_TRUE(ParseStatementLine(prefix + "max(" + half + ", " + half + ", " + half + ")").full);
  EXPECT_TRUE(ParseStatementLine("{ a = " + half + "; b = " + half + "; c = " + half + " }").full);

  // Brackets and operators inside texts, quoted texts, addresses and comments
  // do not count.
  EXPECT_TRUE(ParseStatementLine("x = \"" + std::string(1000, '(') + "\" // " + std::string(1000, '(')).full);
  EXPECT_TRUE(ParseStatementLine("x = $" + std::string(1000, '(') + "$ /* " + std::string(1000, '(') + " */").full);
  std::string addresses = "x = max('1/2/3'u08";
  for (int i = 0; i < 1000; ++i) addresses += ", '1/2/3'u08";
  EXPECT_TRUE(ParseStatementLine(addresses + ")").full);
  // Where the grammar reads them, they do.
  EXPECT_FALSE(ParseStatementLine("x = $//$; y = " + Nested("(", "1", ")", 100000)).full);
  EXPECT_FALSE(ParseStatementLine("x = 5 //* c */ " + Nested("(", "1", ")", kMaxStatementNesting + 1)).full);
  EXPECT_FALSE(ParseStatementLine("$a = " + Nested("(", "1", ")", kMaxStatementNesting + 1) + "$").full);
}

TEST(Grammar, LinesInsideAWalkKeepTheirBoundsWithinTheWalkDepth) {
  // The tree of "x = f(...f(1)...)" with 100 calls is 102 levels deep.
  const std::string line = "x = " + Nested("f(", "1", ")", 100);
  EXPECT_TRUE(ParseStatementLine(line, 0).full);
  EXPECT_TRUE(ParseStatementLine(line, kMaxWalkDepth - 102).full);
  EXPECT_FALSE(ParseStatementLine(line, kMaxWalkDepth - 101).full);
  EXPECT_EQ(ParseStatementLine(line, kMaxWalkDepth - 101).stop, line.c_str());  // refused at its start
  EXPECT_FALSE(ParseStatementLine("x = 1", kMaxWalkDepth - 1).full);
  EXPECT_TRUE(ParseStatementLine("x = 1", kMaxWalkDepth - 2).full);
  EXPECT_TRUE(ParseStatementPositions(line.c_str(), kMaxWalkDepth - 102).size() == 1);
  EXPECT_TRUE(ParseStatementPositions(line.c_str(), kMaxWalkDepth - 101).empty());
  // Comments are no levels: with a comment beside every call and every
  // operand, and around the statement, the line fits exactly as deep.
  const std::string commented =
      "/* s */ x = " + Nested("f(/* a */ ", "1 /* b */", ") /* c */", 100) + " /* d */";
  EXPECT_TRUE(ParseStatementLine(commented, kMaxWalkDepth - 102).full);
  EXPECT_FALSE(ParseStatementLine(commented, kMaxWalkDepth - 101).full);
  EXPECT_TRUE(ParseStatementPositions(commented.c_str(), kMaxWalkDepth - 102).size() == 1);
  EXPECT_TRUE(ParseStatementPositions(commented.c_str(), kMaxWalkDepth - 101).empty());
  EXPECT_TRUE(ParseStatementLine("if a then { /* d */ b = 1 /* e */ } endif /* f */", kMaxWalkDepth - 4).full);
  EXPECT_TRUE(ParseStatementLine("if a then { b = 1 } endif", kMaxWalkDepth - 4).full);
  EXPECT_FALSE(ParseStatementLine("if a then { b = 1 } endif", kMaxWalkDepth - 3).full);
  EXPECT_FALSE(ParseStatementLine("if a then { /* d */ b = 1 /* e */ } endif /* f */", kMaxWalkDepth - 3).full);
  // Deep in a walk, a line keeps the whole nesting and chain bounds.
  const std::string deep = "x = " + Nested("f(", "1", ")", kMaxStatementNesting);
  EXPECT_TRUE(ParseStatementLine(deep, 2000).full);
  EXPECT_TRUE(ParseStatementLine("x = 1" + Nested("+1", "", "", kMaxStatementOperators), 2000).full);
}

namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

namespace {

struct SDeepKind {
  const char* what;
  std::string (*line)(int levels);
};

// Lines whose attempts reach the hard limit of the nesting at many levels,
// and lines where an if form may begin at every level, `levels` deep.
std::vector<SDeepKind> DeepKinds() {
  return {
      {"else chain", [](int n) { return Repeated("if b == 1 then a = 1 else ", n) + "a = 1"; }},
      {"else chain with endif", [](int n) { return Repeated("if b == 1 then a = 1 else ", n) + "a = 1 endif"; }},
      {"else chain with )", [](int n) { return Repeated("if b == 1 then a = 1 else ", n) + "a = 1)"; }},
      {"brackets in ten unclosed ifs",
       [](int n) { return Repeated("if b == 1 then ", 10) + "c = " + Repeated("(", n) + "a" + Repeated(")", n); }},
      {"unclosed If(", [](int n) { return "c = " + Repeated("If(", n); }},
      {"unclosed If( and then", [](int n) { return "c = " + Repeated("If(", n) + " then"; }},
      {"IF ( before an if statement", [](int n) { return Repeated("IF (", n) + "a then b = 1 endif"; }},
      {"sums of If( and then", [](int n) { return "c = " + Repeated("If(1) + If(", n) + " then"; }},
      {"(If and then", [](int n) { return "c = " + Repeated("(If ", n) + "a then"; }},
      {"unclosed If( in an if", [](int n) { return "if a then " + Repeated("If(", n) + "then"; }},
      {"calls of iff", [](int n) { return "c = " + Repeated("iff(", n) + "a" + Repeated(")", n); }},
      {"IF(IF and then", [](int n) { return "c = " + Repeated("IF(IF ", n) + " then"; }},
      // Statements inside if forms, each reached first inside the expression
      // that an if form may replace, then one level higher.
      {"If (a) then with else", [](int n) { return Repeated("If (a) then ", n) + "b = 1 else b = 2"; }},
      {"if and If nested", [](int n) { return Repeated("if a then If a then ", n) + "b = 1"; }},
      // A run of names holds a statement's start after each THEN.
      {"IF a THEN without =", [](int n) { return Repeated("IF a THEN ", n) + "1 ELSE b ENDIF"; }},
      {"IF a THEN and one =", [](int n) { return Repeated("IF a THEN ", n) + "b = 1 ELSE b = 2 ENDIF"; }},
      {"IF a THEN and one assignment of names", [](int n) { return Repeated("IF a THEN ", n) + "b = (ENDIF)"; }},
      {"If forms and one endif",
       [](int n) { return Repeated("IF a == 1 then If a then ", n) + "b = 1 else b = 2 endif"; }},
      {"brackets of iffy and 20 operands",
       [](int n) { return "c = " + Repeated("(iffy + " + Repeated("a + ", 20), n) + "a" + Repeated(")", n); }},
      {"calls of a name of many if", [](int n) {
         const std::string name = Repeated("if", n) + "f";
         return "c = " + name + "(" + name + "(b))";
       }},
      // Units that each open 300 levels, joined by ";": each unit is reached
      // at other levels.
      {"units of IF a THEN joined by ;", [](int n) {
         const std::string unit = Repeated("IF a THEN ", 300) + "b = 1" + Repeated(" ENDIF", 150);
         return Repeated(unit + "; ", n / 100) + unit;
       }},
  };
}

// How a line parses: whole, or where it stops.
std::string Answer(const std::string& line) {
  const ParseResult r = ParseStatementLine(line);
  return r.full ? "full" : "stop@" + std::to_string(r.stop - line.c_str());
}

}  // namespace

// The parser's work per character of a line is small and stays the same when
// the line nests four times as deep: lines whose attempts reach the hard
// limit of the nesting at many levels, and those where an if form may begin
// at every level, are read in time linear in their length (the bounds refuse
// most of them, and the work budget those that would need more; what counts
// is how much the parser did before it answered).
TEST(Grammar, WorkGrowsWithTheLengthNotWithTheDepth) {
  for (const SDeepKind& kind : DeepKinds()) {
    // Rules parsed per character, at 250 and 1,000 levels.
    double perCharacter[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const std::string line = kind.line(i == 0 ? 250 : 1000);
      const std::uint64_t before = RememberedRuleParses();
      ParseStatementLine(line);
      perCharacter[i] = static_cast<double>(RememberedRuleParses() - before) / static_cast<double>(line.size());
    }
    EXPECT_LE(perCharacter[1], 2 * perCharacter[0] + 1) << kind.what;
    EXPECT_LE(std::max(perCharacter[0], perCharacter[1]), 8.0) << kind.what;
  }
}

// What a line reads does not depend on the hard limit of the nesting: with
// the limits three times as high, every deep line answers as before, except
// where an attempt deeper than the limit would have matched: "x = 5 //* c */"
// before 1,200 brackets tries a division by 1,200 brackets, which the limit
// cuts, so the line is "x = 5" and a line comment; with the higher limit the
// division matches, and the line is refused for its depth.
TEST(Grammar, AnswersDoNotDependOnTheHardLimits) {
  std::vector<std::string> lines;
  for (const SDeepKind& kind : DeepKinds()) {
    for (const int levels : {250, 1000}) lines.push_back(kind.line(levels));
  }
  for (const int ifs : {999, 1000, 1500}) {
    const std::string line = Repeated("IF a THEN ", ifs) + "b = (ENDIF)";
    lines.push_back(line);
    lines.push_back(Nested("if a then ", line, " endif", 50));
  }
  std::vector<std::string> answers;
  for (const std::string& line : lines) answers.push_back(Answer(line));
  const std::string division = "x = 5 //* c */ " + Nested("(", "1", ")", 1200);
  EXPECT_EQ(Answer(division), "full");
  SetParseHardLimits(3 * kParseNestingLimit, 3 * kParseChainLimit);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(Answer(lines[i]), answers[i]) << lines[i].substr(0, 60);
  EXPECT_EQ(Answer(division), "stop@" + std::to_string(15 + kMaxStatementNesting));
  SetParseHardLimits(0, 0);
}
