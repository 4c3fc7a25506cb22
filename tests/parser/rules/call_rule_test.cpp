// The object graph that calls of built-in functions build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/language_tables.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/symbol_tables.h"

namespace {

// Each test starts with empty symbol tables, the user-program phase and a dummy counter of 0, so
// generated constants are named from 0dummyVar. Objects accumulate over all Compile calls within a
// test.
class CallRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSymbolTables();
    gCompilePhase = kPhaseUserProgram;
    gDummyVarCounter = 0;
  }

  // The parse must consume the whole line. An ASSERT inside this helper only returns from the
  // helper, so the test goes on.
  void Compile(const std::string& line) {
    ParseResult parsed = ParseStatementLine(line);
    ASSERT_TRUE(parsed.full) << line;
    CompileParseTree(parsed, objects);
  }

  // Returns the first object with that name, or records a failure and returns nullptr.
  SProgramObject* Named(const std::string& name) const {
    for (SProgramObject* o : objects)
      if (o->name == name) return o;
    ADD_FAILURE() << "no object named " << name;
    return nullptr;
  }

  static std::vector<std::string> InputNames(const SProgramObject* o) {
    std::vector<std::string> names;
    for (const SProgramObject* input : o->inputs) names.push_back(input->name.str());
    return names;
  }

  static bool HasDependent(const SProgramObject* o, const SProgramObject* d) {
    for (const SProgramObject* x : o->dependents)
      if (x == d) return true;
    return false;
  }

  ProgramObjectVector objects;
};

using Names = std::vector<std::string>;

TEST_F(CallRuleTest, ClockArgumentsInTheirOwnOrder) {
  Compile("x = wtime(23, 59, 58, 6)");
  const SProgramObject* call = Named("wtime");
  EXPECT_EQ(call->kind, 9);
  // wtime stores its first three arguments in reverse, so 23, 59, 58 becomes 58, 59, 23, and its
  // text follows that order too.
  EXPECT_EQ(InputNames(call), (Names{"58", "59", "23", "6"}));
  EXPECT_EQ(call->text, "wtime(58,59,23,6)");
  // Clock arguments do not trigger the call.
  EXPECT_FALSE(HasDependent(call->inputs[0], call));
}

struct SClockCase {
  const char* line;
  const char* name;
  Names inputs;
  const char* text;
};

TEST_F(CallRuleTest, ClockAndCalendarTexts) {
  // htime reverses its inputs like wtime but keeps source order in its text, 12,30,0. mtime
  // reverses its inputs, while date and month keep source order in both.
  const SClockCase cases[] = {
      {"a = htime(12, 30, 0)", "htime", {"0", "30", "12"}, "htime(12,30,0)"},
      {"b = MTime(5, 10)", "mtime", {"10", "5"}, "mtime(10,5)"},
      {"c = cstime(59)", "cstime", {"59"}, "cstime(59)"},
      {"d = date(31, 12, 255)", "date", {"31", "12", "255"}, "date(31,12,255)"},
      {"e = month(1, 12)", "month", {"1", "12"}, "month(1,12)"},
      {"f = day(v)", "day", {"v"}, "day(v)"},
  };
  for (const SClockCase& c : cases) {
    Compile(c.line);
    const SProgramObject* call = Named(c.name);
    EXPECT_EQ(InputNames(call), c.inputs) << c.line;
    EXPECT_EQ(call->text, c.text) << c.line;
  }
}

TEST_F(CallRuleTest, AfterGetsTwoGeneratedConstants) {
  Compile("x = after(a, t)");
  const SProgramObject* call = Named("after");
  EXPECT_EQ(call->text, "after(a,t)");
  // Each generated constant takes the next counter value as its name prefix: after's two constants
  // are 0dummyVar and 1dummyVar, and cycle's one is 2dummyVar, which leaves the counter at 3.
  ASSERT_EQ(InputNames(call), (Names{"a", "t", "0dummyVar", "1dummyVar"}));
  EXPECT_EQ(call->inputs[2]->kind, kKindConstant);
  EXPECT_EQ(call->inputs[2]->bitLength, 10);
  EXPECT_EQ(call->inputs[2]->dataType, 2);
  EXPECT_EQ(call->inputs[3]->bitLength, 1);
  EXPECT_EQ(call->inputs[3]->dataType, 1);
  EXPECT_TRUE(HasDependent(call->inputs[0], call));
  EXPECT_TRUE(HasDependent(call->inputs[1], call));
  Compile("y = cycle(1, 0)");
  EXPECT_EQ(InputNames(Named("cycle")), (Names{"1", "0", "2dummyVar"}));
  EXPECT_EQ(gDummyVarCounter, 3);
}

TEST_F(CallRuleTest, AftercAsAStatementOfItsOwn) {
  Compile("afterc(a, t, b)");
  const SProgramObject* call = Named("afterc");
  EXPECT_EQ(call->text, "afterc(a,t,b)");
  // Only the third argument is attached; the call triggers it.
  ASSERT_EQ(InputNames(call), (Names{"b", "0dummyVar"}));
  EXPECT_TRUE(HasDependent(call, call->inputs[0]));
  EXPECT_FALSE(HasDependent(Named("a"), call));
}

TEST_F(CallRuleTest, GenericCallsAndActionFunctions) {
  // Names are lower-cased, so SIN becomes sin. The argument of sin triggers the call, while the
  // arguments of sendmail do not.
  Compile("x = SIN(v)");
  const SProgramObject* sin = Named("sin");
  EXPECT_EQ(sin->text, "sin(v)");
  EXPECT_TRUE(HasDependent(Named("v"), sin));
  Compile("y = max(a, b, c)");
  EXPECT_EQ(InputNames(Named("max")), (Names{"a", "b", "c"}));
  Compile("sendmail(m, n, o)");
  const SProgramObject* mail = Named("sendmail");
  EXPECT_EQ(InputNames(mail), (Names{"m", "n", "o"}));
  EXPECT_FALSE(HasDependent(Named("m"), mail));
  Compile("z = hour()");
  const SProgramObject* hour = Named("hour");
  EXPECT_EQ(hour->text, "hour()");
  EXPECT_TRUE(hour->inputs.empty());
}

TEST_F(CallRuleTest, CallsInTheValueOfWriteBuildAnObjectPerArgument) {
  // The call takes write's reserved object; its arguments, the later ones
  // included, make objects of their own.
  Compile("write('1/2/3'u08, max(a, b + 1))");
  const SProgramObject* max = Named("max");
  ASSERT_EQ(max->inputs.size(), 2u);
  EXPECT_EQ(max->inputs[0], Named("a"));
  const SProgramObject* sum = max->inputs[1];
  EXPECT_EQ(sum->kind, kKindPlus);
  EXPECT_EQ(InputNames(sum), (Names{"b", "1"}));
  EXPECT_EQ(InputNames(Named("write")), (Names{"'1/2/3'u08", "max"}));

  // The same for the arguments of afterc, which follow the call's own
  // attachment.
  Compile("write('1/2/4'b01, afterc(e, t, e and e))");
  const SProgramObject* afterc = Named("afterc");
  ASSERT_EQ(afterc->inputs.size(), 4u);
  EXPECT_EQ(afterc->inputs[2]->kind, kKindAnd);
  EXPECT_EQ(InputNames(afterc->inputs[2]), (Names{"e", "e"}));
}

TEST_F(CallRuleTest, LaterArgumentsOfABranchConditionRecordTheCall) {
  // Only the arguments after the first record the call as a branch: b has none, while the sum c +
  // 1 lists max.
  Compile("if a == 1 then if max(b, c + 1) then d = 1 endif endif");
  SProgramObject* max = Named("max");
  ASSERT_EQ(max->inputs.size(), 2u);
  EXPECT_TRUE(max->inputs[0]->Branches().empty());
  EXPECT_EQ(max->inputs[1]->Branches(), std::vector<SProgramObject*>{max});
}

// The call object must precede even an argument whose object is first created by this very line.
TEST_F(CallRuleTest, CallObjectStandsBeforeItsArguments) {
  Compile("x = sin(fresh)");
  std::size_t call = 0, argument = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->name == "sin") call = i;
    if (objects[i]->name == "fresh") argument = i;
  }
  EXPECT_LT(call, argument);
}

}  // namespace
