// Arguments of web functions that must be constant.
#include <gtest/gtest.h>

#include <string>

#include "core/messages.h"
#include "parser/statement_test_support.h"

namespace {

using statement_test::CodeThrown;

class WebConstantArgumentsTest : public statement_test::StatementTest {
 public:
  using StatementTest::Compile;

 protected:
  // Returns the first object with that name. If none exists it records a test failure and returns
  // null.
  SProgramObject* Call(const std::string& name) {
    for (SProgramObject* o : objects)
      if (o->name == name) return o;
    ADD_FAILURE() << "no call " << name;
    return nullptr;
  }
};

// Plain decimal literals and an operator expression pass without a runtime error.
TEST_F(WebConstantArgumentsTest, AcceptedArguments) {
  const char* lines[] = {
      "x = button(3)",
      "x1 = button(12)",
      "x2 = button(a + 1)",  // the node's own text is "+"
      "x3 = getpslider(3, 1)",
      "x4 = link(3, a, b, 4, d)",
      "x5 = picture(1, a, 2, b)",
      "x6 = plink(1, a, b, 2, c)",
  };
  for (const char* line : lines) EXPECT_EQ(CodeThrown<NMeldungen::CRuntimeError>(*this, line), 0) << line;
  EXPECT_EQ(Call("button")->inputs.at(0)->name, "3");
}

// A variable assigned a typed constant is replaced in the call's inputs by that constant object,
// and this holds at every checked position.
TEST_F(WebConstantArgumentsTest, VariableWithConstantBecomesTheConstant) {
  Compile("nr = 3u08");
  Compile("x = button(nr)");
  const SProgramObject* button = Call("button");
  ASSERT_EQ(button->inputs.size(), 1u);
  EXPECT_EQ(button->inputs[0]->name, "3u08");
  EXPECT_EQ(button->inputs[0]->kind, kKindConstant);
  Compile("f = 2.5f32");
  Compile("y = mpbutton(f, a, nr)");
  const SProgramObject* mp = Call("mpbutton");
  EXPECT_EQ(mp->inputs.at(0)->name, "2.5f32");
  EXPECT_EQ(mp->inputs.at(2)->name, "3u08");
}

// Each of these is refused with code 76. The message names the argument and the call text up to
// that argument.
TEST_F(WebConstantArgumentsTest, RefusedArguments) {
  struct SCase {
    const char* line;
    const char* text;
  };
  const SCase cases[] = {
      {"x = button(0x03)", "Konstantes Argument erwartet: >0x03< in >button(0x03<  in >=< "},
      {"x = button(3u08)", "Konstantes Argument erwartet: >3u08< in >button(3u08<  in >=< "},
      {"x = button(nr2)", "Konstantes Argument erwartet: >nr2< in >button(nr2<  in >=< "},
      {"x = pbutton(3, page)", "Konstantes Argument erwartet: >page< in >pbutton(3,page<  in >=< "},
      {"x = link(3, a, b, d, e)", "Konstantes Argument erwartet: >d< in >link(3,a,b,d<  in >=< "},
  };
  for (const SCase& c : cases) {
    std::string text;
    // CodeThrown returns the thrown code and fills text with the message.
    EXPECT_EQ(CodeThrown<NMeldungen::CRuntimeError>(*this, c.line, &text), 76) << c.line;
    EXPECT_EQ(text, c.text) << c.line;
  }
  // A variable with a constant of another type is no constant here.
  Compile("w = 3u16");
  EXPECT_EQ(CodeThrown<NMeldungen::CRuntimeError>(*this, "x = button(w)"), 76);
}

}  // namespace
