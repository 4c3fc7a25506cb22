// Macro calls inside statements: the call handed to the expander as
// written, the expanded lines compiled in its place, and their errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/messages.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/rules/expression_text.h"
#include "parser/rules/macro_call_text.h"
#include "parser/symbol_tables.h"
#include "parser/tree_walker.h"
#include "preproc/macro_call_lines.h"
#include "preproc/macro_definitions.h"
#include "preproc/macro_expansion.h"
#include "preproc/macro_expansion_log.h"
#include "preproc/macro_log_files.h"

namespace {

const std::string kEnd = "\n// -------------- End of expansion ------------\n";
using Lines = std::vector<std::string>;

void Define(const std::string& name, Lines parameters, Lines body, int returnIndex, Lines locals = {}) {
  SMacroDefinition m;
  m.name = name;
  m.file = "lib.txt";
  m.parameters = std::move(parameters);
  m.body = std::move(body);
  m.returnIndex = returnIndex;
  m.locals = std::move(locals);
  for (size_t k = 0; k <= m.body.size(); ++k) m.origins.push_back({static_cast<int32_t>(k), "lib.txt"});
  gMacroTable[name] = m;
}

const ParseTreeNode* FirstCall(const ParseTreeNode& node) {
  if (NodeRule(node) == kRuleCall) return &node;
  for (const ParseTreeNode& child : node.children) {
    if (const ParseTreeNode* call = FirstCall(child)) return call;
  }
  return nullptr;
}

class MacroCallTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearSymbolTables();
    gMacroTable.clear();
    gMacroExpansionLog.clear();
    gMacroExpansionCallOrigins.clear();
    gExpandedFunctions.clear();
    gMacroExpansionCounter = 0;
    gMacroFunctionExpansions = 0;
    gCompilePhase = kPhaseUserProgram;
    gCompileLine = 7;
    gCompileFile = "cfg.txt";
    Define("twice", {"v"}, {"v*2"}, 0);
  }
  void TearDown() override {
    ClearSymbolTables();
    gMacroTable.clear();
    gMacroExpansionLog.clear();
    gMacroExpansionCallOrigins.clear();
    gExpandedFunctions.clear();
    gCompilePhase = 0;
  }

  // Compiles `line` as the program-section driver does, with its text.
  void Compile(const std::string& line) {
    const ParseResult parsed = ParseStatementLine(line);
    ASSERT_TRUE(parsed.full) << line;
    CompileParseTree(parsed, objects, line.c_str());
  }

  SProgramObject* Symbol(const std::string& name) {
    auto it = gImportedAddresses.find(name);
    return it == gImportedAddresses.end() ? nullptr : it->second;
  }

  // What compiling `line` throws: "syntax", "runtime" or "" (nothing), with
  // the code and the text.
  struct SThrown {
    std::string kind;
    int code = 0;
    std::string text;
  };
  SThrown Throws(const std::string& line) {
    try {
      Compile(line);
    } catch (const NMeldungen::CSyntaxError& m) {
      return {"syntax", m.code, m.text};
    } catch (const NMeldungen::CRuntimeError& m) {
      return {"runtime", m.code, m.text};
    }
    return {};
  }

  ProgramObjectVector objects;
};

TEST_F(MacroCallTest, ValueLineTakesThePlaceOfTheCall) {
  Compile("a = 3");
  Compile("x = twice(a)");
  EXPECT_EQ(gExpandedFunctions, (Lines{"a*2", kEnd}));
  EXPECT_EQ(gMacroFunctionExpansions, 0);
  EXPECT_EQ(gCompilePhase, kPhaseUserProgram);
  SProgramObject* x = Symbol("x");
  ASSERT_NE(x, nullptr);
  ASSERT_EQ(x->inputs.size(), 1u);
  const SProgramObject* product = x->inputs[0];
  EXPECT_EQ(product->kind, 24);
  ASSERT_EQ(product->inputs.size(), 2u);
  EXPECT_EQ(product->inputs[0], Symbol("a"));
  EXPECT_EQ(product->inputs[1]->name, "2");
  // One log entry per expanded line, after the [Macros] ones.
  ASSERT_EQ(gMacroExpansionLog.size(), 1u);
  EXPECT_EQ(gMacroExpansionLog[0], "Makro: \"twice\" in Zeile [0] in lib.txt\n\tv*2 ==>  a*2");
}

TEST_F(MacroCallTest, ResultTextNamesTheMacroAndTheValueLine) {
  Compile("a = 3");
  const ParseResult parsed = ParseStatementLine("twice(a)");
  ASSERT_TRUE(parsed.full);
  const CCompiledStatementScope statement("twice(a)", &parsed.trees.front());
  const std::string text = CompileTreeNode(parsed.trees.front(), objects, SWalkContext{}).str();
  EXPECT_EQ(text.rfind("Mak:twice==>", 0), 0u) << text;
  EXPECT_NE(text.find("a"), std::string::npos) << text;
}

TEST_F(MacroCallTest, ArgumentsReachTheExpanderAsWritten) {
  struct Case {
    std::string statement;
    Lines expanded;
  } cases[] = {
      {"x = twice((a+b))", {"(a+b)*2", kEnd}},
      {"x = twice(a+b)", {"a+b*2", kEnd}},
      {"x = twice(-a)", {"-a*2", kEnd}},
      {"x = twice (a == b)", {"a == b*2", kEnd}},
      {"x = TWICE(a)", {}},  // macro names keep their case: no macro TWICE
      {"x = twice(max(a,  b))", {"max(a,  b)*2", kEnd}},
      {"x = twice((a+b)) + twice(a+b)", {"(a+b)*2", kEnd, "a+b*2", kEnd}},
      {"x = twice(twice((a)))", {"twice((a))*2", "(a)*2", kEnd, kEnd}},
  };
  for (const Case& c : cases) {
    SetUp();
    objects.clear();
    try {
      Compile(c.statement);
    } catch (const NMeldungen::CSyntaxError&) {
    } catch (const NMeldungen::CRuntimeError&) {
    }
    EXPECT_EQ(gExpandedFunctions, c.expanded) << c.statement;
  }
}

// The call's text ends at its own closing parenthesis, whatever quoted
// texts and comments hold, and holds no comment: exactly a comment's
// characters go, blanks beside it stay, and one blank is put in only where
// the characters on both sides would run into one token.
TEST_F(MacroCallTest, CallTextFromNameToClosingParenthesis) {
  struct Case {
    std::string statement;
    std::string call;
  } cases[] = {
      {"x = twice(\"(\") + 1", "twice(\"(\")"},
      {"x = twice($)$c14)", "twice($)$c14)"},
      {"x = twice(/* ) */ a) + 1", "twice( a)"},
      {"x = 1 + twice  ( a ) // twice(b)", "twice( a )"},
      {"x = twice(a /* , */ , /* ( */ b)", "twice(a  ,  b)"},
      {"x = twice(a /* 1 */ /* 2 */ + b)", "twice(a   + b)"},
      {"x = twice(a/* 1 *//* 2 */+b)", "twice(a+b)"},
      {"x = twice((/* ) */a)/* ( */)", "twice((a))"},
      {"x = twice(a /* c */ ;)", "twice(a )"},
      {"x = twice(a/* c */;;)", "twice(a)"},
      {"x = twice(twice(a /* ) */))", "twice(twice(a ))"},
      // Neighbours that stay apart without a blank.
      {"x = twice(a/**/+1)", "twice(a+1)"},
      {"x = twice(-/* c */a)", "twice(-a)"},
      {"x = twice(a -/* c */5)", "twice(a -5)"},
      {"x = twice((a)/**/and/**/(b))", "twice((a)and(b))"},
      {"x = twice(a==/**/-5)", "twice(a==-5)"},
      {"x = twice(!/**/a)", "twice(!a)"},
      // Neighbours that would run into one token: a name or literal going
      // on, a prefix "-" signing a number.
      {"x = twice(a/**/and/* c */b)", "twice(a and b)"},
      {"x = twice(!5/**/or b)", "twice(!5 or b)"},
      {"x = twice(-/* c */5)", "twice(- 5)"},
      {"x = twice(-/**/0x1F)", "twice(- 0x1F)"},
      {"x = twice(a and-/**/5)", "twice(a and- 5)"},
      {"x = twice(-/**/.5f32)", "twice(- .5f32)"},
      {"x = twice(- /**/5)", "twice(- 5)"},
      // Inside a text or a quoted text, "/*" is no comment.
      {"x = twice($a /* b, ) */$c14 /* $ */)", "twice($a /* b, ) */$c14 )"},
      {"x = twice(\"/* ) */\"u08)", "twice(\"/* ) */\"u08)"},
  };
  for (const Case& c : cases) {
    const ParseResult parsed = ParseStatementLine(c.statement);
    ASSERT_TRUE(parsed.full) << c.statement;
    const CCompiledStatementScope statement(c.statement.c_str(), &parsed.trees.front());
    const ParseTreeNode* call = FirstCall(parsed.trees.front());
    ASSERT_NE(call, nullptr) << c.statement;
    EXPECT_EQ(MacroCallText(*call), c.call) << c.statement;
  }
}

TEST_F(MacroCallTest, WithoutTheStatementTextTheCanonicalTextIsHandedOn) {
  const ParseResult parsed = ParseStatementLine("twice((a+b))");
  ASSERT_TRUE(parsed.full);
  const ParseTreeNode& call = parsed.trees.front();
  EXPECT_EQ(MacroCallText(call), FormatExpressionText(call));
  const CCompiledStatementScope statement("twice((a+b))", &call);
  EXPECT_EQ(MacroCallText(call), "twice((a+b))");
  // A node of another tree is not looked for in the statement.
  const ParseResult other = ParseStatementLine("twice(a + b)");
  EXPECT_EQ(MacroCallText(other.trees.front()), FormatExpressionText(other.trees.front()));
}

TEST_F(MacroCallTest, LinesBeforeTheValueAreStatementsOfTheirOwn) {
  Define("dbl", {"v"}, {"t@=v*2", "t@"}, 1, {"t@"});
  Compile("x = dbl(a)");
  Compile("y = dbl(b)");
  EXPECT_EQ(gExpandedFunctions, (Lines{"__dbl_0__t=a*2", "__dbl_0__t", kEnd, "__dbl_1__t=b*2", "__dbl_1__t", kEnd}));
  ASSERT_NE(Symbol("__dbl_0__t"), nullptr);
  ASSERT_NE(Symbol("__dbl_1__t"), nullptr);
  ASSERT_EQ(Symbol("x")->inputs.size(), 1u);
  EXPECT_EQ(Symbol("x")->inputs[0], Symbol("__dbl_0__t"));
  EXPECT_EQ(Symbol("y")->inputs[0], Symbol("__dbl_1__t"));
}

TEST_F(MacroCallTest, Errors) {
  Define("bad", {"v"}, {"v+"}, 0);
  Define("blank", {}, {"q@=1", ""}, 1, {"q@"});
  Define("none", {}, {"// nothing"}, 0);
  const std::string noValue = "Entweder fehlt \":return\" oder letzte Makro-Zeile enth\xE4lt keine Anweisung im Makro";
  struct Case {
    std::string statement;
    std::string kind;
    std::string textStart;  // code 6 for every error
  } cases[] = {
      {"x = nothing(a)", "syntax", "Funktion unbekannt in >nothing< "},
      {"x = input(a)", "syntax", "Funktion unbekannt in >input< "},
      {"x = bad(a)", "syntax", "Makro genieriert ung\xFCltigen Code >a+< in >Mak:bad==>< "},
      {"blank()", "", ""},  // a blank value line is no fault where no value is used
      {"x = blank()", "runtime", noValue + " in >Mak:blank==>< "},
      {"none()", "syntax", noValue + " in >Mak:none==>< "},
  };
  for (const Case& c : cases) {
    const SThrown thrown = Throws(c.statement);
    EXPECT_EQ(thrown.kind, c.kind) << c.statement << ": " << thrown.text;
    EXPECT_EQ(thrown.code, c.kind.empty() ? 0 : 6) << c.statement;
    EXPECT_EQ(thrown.text.rfind(c.textStart, 0), 0u) << c.statement << ": " << thrown.text;
    gMacroFunctionExpansions = 0;
    gCompilePhase = kPhaseUserProgram;
  }
  // The line that does not parse is logged before the error.
  EXPECT_NE(std::find(gExpandedFunctions.begin(), gExpandedFunctions.end(), "a+"), gExpandedFunctions.end());
}

}  // namespace
