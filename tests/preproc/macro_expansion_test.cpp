/*
 * Tests the expansion of one macro call on its own. SplitMacroCall cuts the call text into
 * arguments and says whether the text is a call of the given name. ExpandMacroCall substitutes the
 * arguments into the body and numbers local names per expansion through the global
 * gMacroExpansionCounter. Errors come as thrown NMeldungen::CMakroError. The definitions built by
 * Macro have no file or origins, and the tests that use locals set the counter first because it
 * keeps counting across calls.
 */
#include "preproc/macro_expansion.h"

#include <gtest/gtest.h>

#include "core/messages.h"

namespace {

SMacroDefinition Macro(const std::string& name, std::vector<std::string> parameters, std::vector<std::string> body,
                       std::vector<std::string> locals = {}) {
  SMacroDefinition m;
  m.name = name;
  m.parameters = std::move(parameters);
  m.body = std::move(body);
  m.locals = std::move(locals);
  // The last body line is the value line; an empty body gives -1.
  m.returnIndex = static_cast<int>(m.body.size()) - 1;
  return m;
}

// Returns the error the call throws; if none is thrown the test fails and a code-0 error is
// returned.
NMeldungen::CMakroError ExpandFailing(const SMacroDefinition& m, const std::string& text) {
  try {
    ExpandMacroCall(m, text);
  } catch (const NMeldungen::CMakroError& e) {
    return e;
  }
  ADD_FAILURE() << "no macro error for " << text;
  return NMeldungen::CMakroError("", 0, 0);
}

}  // namespace

TEST(MacroExpansion, SplitsArguments) {
  struct Case {
    const char* text;
    bool called;
    std::vector<std::string> arguments;
  } cases[] = {
      {"Add(1, 2)", true, {"1", "2"}},
      {"  Add(1, 2)", true, {"1", "2"}},
      {"Add (1, 2)", false, {"1", "2"}},
      {"Add", true, {}},
      {"Add()", true, {}},
      {"Add( )", true, {}},
      {"Add(1, 2) + 3", true, {"1", "2", "+ 3"}},
      {"Add(f(1, 2), $a, b$)", true, {"f(1, 2)", "$a, b$"}},
      {"Add((1))", true, {"(1)"}},
      {"Add(x,,y)", true, {"x", "y"}},
      {"Add(\"a, b\", c)", true, {"\"a, b\"", "c"}},
      {"Add(f( x ) )", true, {"f( x )"}},
      {"Add(1", true, {"1"}},
      {"Ad(1)", false, {"1"}},
      {"   ", false, {}},
      {"  (x)", false, {"x"}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    bool called = !c.called;
    EXPECT_EQ(SplitMacroCall("Add", c.text, called), c.arguments) << c.text;
    EXPECT_EQ(called, c.called) << c.text;
  }
}

TEST(MacroExpansion, ParametersAndGluing) {
  struct Case {
    std::vector<std::string> parameters;
    const char* body;
    const char* call;
    const char* expanded;
  } cases[] = {
      {{"a", "b"}, "x=a+b", "M(1, 2)", "x=1+2"},
      {{"p"}, "p^1", "M(7)", "71"},
      {{"p"}, "x^p^1", "M(v)", "xv1"},
      {{"p"}, "$^p^$", "M(7)", "$7$"},
      {{"p"}, "$p$", "M(7)", "$p$"},
      {{"p"}, "\"p\"", "M(7)", "\"p\""},
      {{"a_b"}, "a_b", "M(7)", "a_b"},
      {{"a", "a"}, "a+a", "M(x, y)", "y+y"},
      {{"a", "b"}, "a=b", "M(b, a)", "b=a"},
      {{}, "x^^y", "M", "xy"},
      {{"v"}, "v*2", "M((a+b))", "(a+b)*2"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> result = ExpandMacroCall(Macro("M", c.parameters, {c.body}), c.call);
    ASSERT_EQ(result.size(), 1u) << c.body;
    EXPECT_EQ(result[0], c.expanded) << c.body;
  }
}

TEST(MacroExpansion, LocalsAreNumberedPerExpansion) {
  gMacroExpansionCounter = 0;
  SMacroDefinition add = Macro("Add", {"a", "b"}, {"x@=a+b"}, {"x@"});
  // Each local "x@" becomes "__" + macro name + "_" + the counter's value + "__x", and the counter
  // advances per local.
  EXPECT_EQ(ExpandMacroCall(add, "Add(1, 2)"), std::vector<std::string>{"__Add_0__x=1+2"});
  EXPECT_EQ(gMacroExpansionCounter, 1);
  EXPECT_EQ(ExpandMacroCall(add, "Add(3, 4)"), std::vector<std::string>{"__Add_1__x=3+4"});
  // A text that is no call, here with a blank before "(", yields nothing and leaves the counter at
  // 2.
  EXPECT_TRUE(ExpandMacroCall(add, "Add (1, 2)").empty());
  EXPECT_EQ(gMacroExpansionCounter, 2);

  gMacroExpansionCounter = 5;
  // Two locals take two numbers, 5 and 6, leaving the counter at 7.
  EXPECT_EQ(ExpandMacroCall(Macro("M", {}, {"x@=y@"}, {"x@", "y@"}), "M"),
            std::vector<std::string>{"__M_5__x=__M_6__y"});
  EXPECT_EQ(gMacroExpansionCounter, 7);

  gMacroExpansionCounter = 0;
  EXPECT_EQ(ExpandMacroCall(Macro("M", {}, {"x@@"}, {"x@"}), "M"), std::vector<std::string>{"__M_0____M_0__x"});
  // An empty body yields nothing but still uses a number.
  EXPECT_TRUE(ExpandMacroCall(Macro("M", {}, {}, {"x@"}), "M").empty());
  EXPECT_EQ(gMacroExpansionCounter, 2);

  // Numbers go on past the range of an int: calls times locals reach it in a
  // program of under a megabyte (43,000 calls of a macro with 50,000 locals).
  gMacroExpansionCounter = 2147483646;
  EXPECT_EQ(ExpandMacroCall(Macro("M", {}, {"x@=y@+z@"}, {"x@", "y@", "z@"}), "M"),
            std::vector<std::string>{"__M_2147483646__x=__M_2147483647__y+__M_2147483648__z"});
  EXPECT_EQ(gMacroExpansionCounter, 2147483649);
  gMacroExpansionCounter = 0;
}

TEST(MacroExpansion, MacroNamedLikeItsLocalEnds) {
  gMacroExpansionCounter = 0;
  // The macro's own name inside the generated prefix, "__x@_0__x", is not taken for its local x@
  // again.
  EXPECT_EQ(ExpandMacroCall(Macro("x@", {}, {"x@=1", "y=x@x@"}, {"x@"}), "x@"),
            (std::vector<std::string>{"__x@_0__x=1", "y=__x@_0__x__x@_0__x"}));
}

TEST(MacroExpansion, CallErrors) {
  SMacroDefinition add = Macro("Add", {"a", "b"}, {"x=a+b"});
  struct Case {
    const char* text;
    int code;
    std::string message;
  } cases[] = {
      {"Add(1)", 43,
       "Falsche Anzahl von Makroargumenten bei der Expansion Makro: \"Add\" ==> Add(1)"},
      {"Add", 43, ""},
      {"Add(1, 2) + 3", 43, ""},
      {"Add,1", 42, "Makroname oder \"(\" fehlt. Makro: \"Add\" ==> Add,1"},
      {"Other$x$", 42, "Makroname oder \"(\" fehlt. Makro: \"Add\" ==> Other$x$"},
  };
  for (const Case& c : cases) {
    NMeldungen::CMakroError e = ExpandFailing(add, c.text);
    EXPECT_EQ(e.code, c.code) << c.text;
    EXPECT_EQ(e.line, 0) << c.text;
    if (!c.message.empty()) {
      EXPECT_EQ(e.text, c.message);
    }
  }
}
