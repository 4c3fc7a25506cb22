#include "parser/type_checker.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "core/settings.h"
#include "language/call_type_checks.h"
#include "language/data_types.h"

namespace {

const std::string kSameTypeText =
    "Benutzten Sie Konvertierungsfunktionen:\n Datentyp der Parameter nicht gleich. Kontrollieren Sie auch die "
    "Zuweisung der Funktionsr\xFC" "ckgabe.";

// Builds small object graphs; objects live as long as the fixture.
class TypeCheckerTest : public testing::Test {
 protected:
  void SetUp() override {
    gSettings = SSettings();
    gSettings.programName = "Kelcomp";
    gCatalog = NMeldungen::CKatalog();
  }

  SProgramObject* Make(int kind, const std::string& name, int bitLength = 0, int dataType = 0,
                       std::vector<SProgramObject*> inputs = {}) {
    SProgramObject& o = pool_.emplace_back();
    // Typed before it becomes a constant: a constant accepts no new type.
    if (bitLength != 0 || dataType != 0) o.MergeDataType(bitLength, dataType);
    o.kind = kind;
    o.name = name;
    o.text = name;
    o.inputs = std::move(inputs);
    return &o;
  }
  SProgramObject* Constant(const std::string& name, int bitLength, int dataType) {
    return Make(kKindConstant, name, bitLength, dataType);
  }
  // A value without type: an input object reading an untyped group address.
  SProgramObject* Untyped(const std::string& name) {
    return Make(kKindInput, name, 0, 0, {Make(kKindGroupAddress, name + "-address")});
  }

  // "ok", or the class, code and text of what the check threw.
  static std::string Outcome(SProgramObject* o) {
    try {
      CheckExpressionTypes(o);
    } catch (const NMeldungen::CSyntaxError& e) {
      return "syntax " + std::to_string(e.code) + " " + e.text;
    } catch (const NMeldungen::CRuntimeError& e) {
      return "runtime " + std::to_string(e.code) + " " + e.text;
    }
    return "ok";
  }

  template <typename Body>
  static std::string CaptureStdout(Body body) {
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    body();
    std::cout.rdbuf(old);
    return out.str();
  }

  std::deque<SProgramObject> pool_;
};

TEST_F(TypeCheckerTest, VariableNeverAssigned) {
  SProgramObject* a = Make(kKindVariable, "a");
  SProgramObject* x = Make(kKindVariable, "x", 0, 0, {a});
  EXPECT_EQ(Outcome(x), "runtime 11 Variable nicht definiert: >a<");
}

TEST_F(TypeCheckerTest, ResultTypesAndErrorsInContext) {
  // x = 1u16 + 1: the operands differ in bit length
  SProgramObject* sum = Make(kKindPlus, "+", 0, 0, {Constant("1u16", 5, 2), Constant("1", 4, 2)});
  sum->text = "1u16+1";
  EXPECT_EQ(Outcome(sum), "runtime 14 " + kSameTypeText + " 1-tes Argument von : >1u16+1<");

  // The result type of the operator goes to the object.
  SProgramObject* good = Make(kKindPlus, "+", 0, 0, {Constant("2u16", 5, 2), Constant("3u16", 5, 2)});
  EXPECT_EQ(Outcome(good), "ok");
  EXPECT_EQ((STypeInfo{good->bitLength, good->dataType}), (STypeInfo{5, 2}));
  EXPECT_TRUE(good->typeComplete);

  // A typed argument where another type is expected: code 40, numbered
  // from 1 in the context.
  SProgramObject* call = Make(52, "pow", 0, 0, {Constant("1f32", 7, 4), Constant("2", 4, 2)});
  call->text = "pow(1f32,2)";
  EXPECT_EQ(Outcome(call), "runtime 40 Unerlaubter Argumenttyp in : 2 ->  2-tes Argument von : >pow(1f32,2)<");

  // A result that conflicts with the object's own type: code 12 at n + 2.
  SProgramObject* sine = Make(62, "sin", 5, 2, {Constant("1f32", 7, 4)});
  sine->text = "sin(x)";
  EXPECT_EQ(Outcome(sine), "runtime 12 Falscher Datentyp 3-tes Argument von : >sin(x)<");

  // Argument count of the result rules: a syntax error gets the text appended.
  SProgramObject* convert = Make(30, "convert", 0, 0, {Constant("1", 4, 2)});
  convert->text = "convert(1)";
  EXPECT_EQ(Outcome(convert), "syntax 10 Falsche Anzahl von Argumente von convert(1)");

  // Time functions count their arguments from the end.
  SProgramObject* time = Make(9, "htime", 0, 0, {Constant("1", 4, 2), Constant("1f32", 7, 4)});
  time->text = "htime(1,1f32)";
  EXPECT_EQ(Outcome(time), "runtime 40 Unerlaubter Argumenttyp in : 1f32 ->  1-tes Argument von : >htime(1,1f32)<");
}

TEST_F(TypeCheckerTest, ErrorsOfInputsKeepTheirOwnContext) {
  SProgramObject* inner = Make(kKindPlus, "+", 0, 0, {Constant("1u16", 5, 2), Constant("1", 4, 2)});
  inner->text = "inner";
  SProgramObject* outer = Make(kKindTimes, "*", 0, 0, {inner, Constant("2", 4, 2)});
  outer->text = "outer";
  EXPECT_EQ(Outcome(outer), "runtime 14 " + kSameTypeText + " 1-tes Argument von : >inner<");
}

TEST_F(TypeCheckerTest, UntypedArgumentTakesTheExpectedType) {
  SProgramObject* value = Untyped("v");
  SProgramObject* sine = Make(62, "sin", 0, 0, {value});
  sine->text = "sin(v)";

  gSettings.verbose = 0;
  EXPECT_EQ(CaptureStdout([&] { EXPECT_EQ(Outcome(sine), "ok"); }), "");
  EXPECT_EQ((STypeInfo{value->bitLength, value->dataType}), (STypeInfo{7, 4}));
  EXPECT_EQ((STypeInfo{sine->bitLength, sine->dataType}), (STypeInfo{7, 4}));

  SProgramObject* other = Untyped("w");
  SProgramObject* cosine = Make(63, "cos", 0, 0, {other});
  gSettings.verbose = 1;
  std::vector<SProgramObject*> list = {other, cosine, cosine};
  EXPECT_EQ(CaptureStdout([&] { CheckProgramTypes(list); }),
            "Warnung: Es wird eine implizite Konvertierung vorgenommen\n  =>  w -> \"f32\" in >cos<\n");
  // A second run finds the type set and announces nothing.
  EXPECT_EQ(CaptureStdout([&] { CheckProgramTypes(list); }), "");
}

TEST_F(TypeCheckerTest, UntypedArgumentsTakeTheTypeOfTheFirstTypedOne) {
  // u0 + u1 + 3u16 + u3 + 2s16: the untyped arguments before and after the
  // first typed one take its type, announced in argument order; the second
  // typed one is tested against it.
  std::vector<SProgramObject*> inputs;
  for (int i = 0; i < 5; ++i) inputs.push_back(Untyped("u" + std::to_string(i)));
  inputs[2] = Constant("3u16", 5, 2);
  SProgramObject* sum = Make(kKindPlus, "+", 0, 0, inputs);
  sum->text = "sum";
  gSettings.verbose = 1;
  std::string announced;
  for (const int i : {0, 1, 3, 4})
    announced += "Warnung: Es wird eine implizite Konvertierung vorgenommen\n  =>  u" + std::to_string(i) +
                 " -> \"u16\" in >+<\n";
  EXPECT_EQ(CaptureStdout([&] { EXPECT_EQ(Outcome(sum), "ok"); }), announced);
  for (const SProgramObject* input : inputs) EXPECT_EQ((STypeInfo{input->bitLength, input->dataType}), (STypeInfo{5, 2}));

  // With a second typed argument of another type the check stops there.
  std::vector<SProgramObject*> mixed = {Untyped("m0"), Constant("3u16", 5, 2), Untyped("m2"), Constant("2s16", 5, 3),
                                        Untyped("m4")};
  SProgramObject* conflict = Make(kKindPlus, "+", 0, 0, mixed);
  conflict->text = "conflict";
  gSettings.verbose = 0;
  EXPECT_EQ(Outcome(conflict), "runtime 14 " + kSameTypeText + " 3-tes Argument von : >conflict<");
  EXPECT_EQ((STypeInfo{mixed[4]->bitLength, mixed[4]->dataType}), (STypeInfo{0, 0}));

  // None typed: none takes a type, however many there are.
  std::vector<SProgramObject*> many;
  for (int i = 0; i < 20000; ++i) many.push_back(Untyped("n"));
  SProgramObject* untyped = Make(kKindPlus, "+", 0, 0, many);
  EXPECT_EQ(Outcome(untyped), "ok");
  for (const SProgramObject* input : many) ASSERT_EQ(input->dataType, 0);
  EXPECT_EQ(untyped->dataType, 0);
}

TEST_F(TypeCheckerTest, InternalVariablesTakeTheTypeOfTheirFirstInput) {
  SProgramObject* plain = Make(kKindVariable, "$x_4", 0, 0, {Constant("1u16", 5, 2), Make(kKindVariable, "a")});
  EXPECT_EQ(Outcome(plain), "ok");  // the undefined variable among its inputs is not visited
  EXPECT_EQ((STypeInfo{plain->bitLength, plain->dataType}), (STypeInfo{5, 2}));

  SProgramObject* empty = Make(kKindVariable, "$x_5");
  EXPECT_EQ(Outcome(empty), "ok");
  EXPECT_EQ((STypeInfo{empty->bitLength, empty->dataType}), (STypeInfo{0, 0}));

  SProgramObject* typed = Make(kKindVariable, "$x_6", 0, 4, {Constant("1u16", 5, 2)});
  typed->text = "$x_6=a";
  EXPECT_EQ(Outcome(typed), "runtime 12 Falscher Datentyp 1-tes Argument von : >$x_6=a<");
}

TEST_F(TypeCheckerTest, SharedSubExpressionsAreCheckedOnce) {
  // v1 = x + x, v2 = v1 + v1, ... : 2^40 paths through 41 objects.
  SProgramObject* node = Constant("1u16", 5, 2);
  for (int i = 0; i < 40; ++i) node = Make(kKindPlus, "+", 0, 0, {node, node});
  ProgramObjectVector list = {node};
  CheckProgramTypes(list);  // ends only when every object is checked once
  EXPECT_EQ((STypeInfo{node->bitLength, node->dataType}), (STypeInfo{5, 2}));
}

TEST_F(TypeCheckerTest, InputCyclesEnd) {
  SProgramObject* a = Make(kKindTimes, "*");
  SProgramObject* b = Make(kKindTimes, "*", 0, 0, {a, Constant("2", 4, 2)});
  a->inputs = {b, Constant("3", 4, 2)};
  EXPECT_EQ(Outcome(a), "ok");
}

TEST_F(TypeCheckerTest, AnObjectIsCheckedAgainOnceItsOwnCheckTypedAnInput) {
  // w = 1.5f32 - (B * A), B an untyped address and A a u32 one: the check
  // of `*` finds its result from B, then gives B the type of A. Checked
  // again as the input of `-`, `*` takes A's type, which `-` refuses. (Once
  // `*` was passed over there: `-` gave it its own type, f32, and the
  // program file held an f32 product of two u32 values.)
  SProgramObject* a = Make(kKindInput, "A", 7, 2, {Make(kKindGroupAddress, "A-address")});
  SProgramObject* b = Untyped("B");
  SProgramObject* times = Make(kKindTimes, "*", 0, 0, {b, a});
  times->text = "B*A";
  SProgramObject* minus = Make(kKindMinus, "-", 0, 0, {Constant("1.5f32", 7, 4), times});
  ProgramObjectVector list = {a->inputs[0], a, b->inputs[0], b, times, minus->inputs[0], minus};
  std::string outcome = "ok";
  try {
    CheckListTypes(list);
  } catch (const NMeldungen::CRuntimeError& e) {
    outcome = "runtime " + std::to_string(e.code) + " " + e.text;
  }
  EXPECT_EQ(outcome, "runtime 14 " + kSameTypeText + " 1-tes Argument von : >-<");
  EXPECT_EQ((STypeInfo{times->bitLength, times->dataType}), (STypeInfo{7, 2}));
}

// The check as the rules state it: each object checked again, with all its
// inputs, as part of every object that uses it. Its cost grows with the
// paths through the graph, so it serves only small graphs.
void CheckAgainEverywhere(SProgramObject* o) {
  if (!o->name.empty() && o->name[0] == '$') {
    if (o->bitLength == 0 && !o->inputs.empty()) o->MergeDataType(o->inputs[0]->bitLength, o->inputs[0]->dataType);
    return;
  }
  if (o->kind == kKindVariable && o->inputs.empty()) throw NMeldungen::CRuntimeError("", 11);
  for (SProgramObject* input : o->inputs) CheckAgainEverywhere(input);
  TypeList types{{o->bitLength, o->dataType}};
  for (SProgramObject* input : o->inputs) types.push_back({input->bitLength, input->dataType});
  const STypeInfo result = CheckCallAndResultType(o->kind, types);
  if (o->MergeDataType(result.bitLength, result.dataType)) types[0] = {o->bitLength, o->dataType};
  for (unsigned k = 0; k < o->inputs.size(); ++k) {
    const STypeInfo expected = ExpectedArgumentType(o->kind, types, k);
    if (expected == types[k + 1] || expected == gNoTypePair) continue;
    if (o->inputs[k]->dataType != 0) throw NMeldungen::CRuntimeError("", 40);
    o->inputs[k]->MergeDataType(expected.bitLength, expected.dataType);
    types[k + 1] = expected;
  }
}

TEST_F(TypeCheckerTest, CheckingOnceWhereNothingChangedGivesWhatCheckingAgainEverywhereGives) {
  // Random small graphs of shared operands, constants, addresses with no
  // type or only a bit length, and internal variables; the list in the
  // order they were made, inputs first.
  const STypeInfo kLeafTypes[] = {{4, 2}, {5, 2}, {7, 2}, {7, 4}, {5, 4}, {1, 1}, {0, 0}, {0, 0}, {7, 0}, {5, 0}};
  const int kOperators[] = {kKindPlus, kKindTimes, kKindMinus, kKindAnd, kKindLess, kKindEqual};
  int differing = 0, failing = 0;
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    std::string outcomes[2];
    std::vector<STypeInfo> types[2];
    for (int side = 0; side < 2; ++side) {
      std::mt19937 random(seed);
      const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
      ProgramObjectVector list;
      std::vector<SProgramObject*> values;
      const std::size_t count = 4 + pick(12);
      for (std::size_t i = 0; i < count; ++i) {
        SProgramObject* o;
        if (values.size() < 2 || pick(3) == 0) {
          const STypeInfo type = kLeafTypes[pick(std::size(kLeafTypes))];
          if (type.dataType != 0 && pick(2) == 0) {
            o = Constant("c" + std::to_string(i), type.bitLength, type.dataType);
          } else {
            SProgramObject* address = Make(kKindGroupAddress, "g" + std::to_string(i));
            list.push_back(address);
            o = Make(kKindInput, "i" + std::to_string(i), type.bitLength, type.dataType, {address});
          }
        } else if (pick(8) == 0) {
          o = Make(kKindVariable, "$v" + std::to_string(i), 0, 0, {values[pick(values.size())]});
        } else {
          o = Make(kOperators[pick(std::size(kOperators))], "op" + std::to_string(i), 0, 0,
                   {values[pick(values.size())], values[pick(values.size())]});
        }
        list.push_back(o);
        values.push_back(o);
      }
      outcomes[side] = "ok";
      try {
        if (side == 0) {
          for (SProgramObject* o : list) CheckAgainEverywhere(o);
        } else {
          CheckListTypes(list);
        }
      } catch (const NMeldungen::CSyntaxError& e) {
        outcomes[side] = "syntax " + std::to_string(e.code);
      } catch (const NMeldungen::CRuntimeError& e) {
        outcomes[side] = "runtime " + std::to_string(e.code);
      }
      for (const SProgramObject* o : list) types[side].push_back({o->bitLength, o->dataType});
    }
    SCOPED_TRACE(seed);
    EXPECT_EQ(outcomes[1], outcomes[0]);
    if (outcomes[0] == "ok") {
      EXPECT_TRUE(types[1] == types[0]);
    }
    differing += outcomes[1] != outcomes[0] || (outcomes[0] == "ok" && !(types[1] == types[0]));
    failing += outcomes[0] != "ok";
    if (differing > 3) break;
  }
  // Both answers occur often enough to mean something.
  EXPECT_GT(failing, 300);
  EXPECT_LT(failing, 2700);
}

TEST_F(TypeCheckerTest, TypesGivenOneByOneBelowALongChainEndInLinearTime) {
  // c<i> = c<i-1> and (X<i> == Y<i>) over untyped X and Y, then lines that
  // each use the top of the chain and give one X<i> a type: every type
  // given makes the chain above X<i> unclean, and the next line checks the
  // top again, down to X<i>. Checked again each time, the 20,000 pairs
  // would take about 2 * 10^8 checks; the work beyond checking each object
  // once has a bound linear in the graph, past which nothing is checked
  // again, and every object is still checked once.
  const int n = 20000;
  ProgramObjectVector list;
  SProgramObject* chain = Constant("1b01", 1, 1);
  list.push_back(chain);
  std::vector<SProgramObject*> xs;
  for (int i = 0; i < n; ++i) {
    SProgramObject* x = Untyped("X");
    SProgramObject* y = Untyped("Y");
    SProgramObject* same = Make(kKindEqual, "==", 0, 0, {x, y});
    chain = Make(kKindAnd, "and", 0, 0, {chain, same});
    list.insert(list.end(), {x->inputs[0], x, y->inputs[0], y, same, chain});
    xs.push_back(x);
  }
  SProgramObject* one = Constant("1u16", 5, 2);
  SProgramObject* zero = Constant("0u16", 5, 2);
  list.insert(list.end(), {one, zero});
  for (SProgramObject* x : xs) {
    SProgramObject* plus = Make(kKindPlus, "+", 0, 0, {x, one});
    SProgramObject* less = Make(kKindLess, "<", 0, 0, {zero, plus});
    list.insert(list.end(), {plus, less, Make(kKindAnd, "and", 0, 0, {chain, less})});
  }
  std::size_t links = 0;
  for (const SProgramObject* o : list) links += o->inputs.size();
  const std::size_t checks = CheckListTypes(list);
  EXPECT_GE(checks, list.size());
  EXPECT_LT(checks, 8 * (list.size() + links) + (std::size_t{1} << 21));
  for (const SProgramObject* x : xs) ASSERT_EQ((STypeInfo{x->bitLength, x->dataType}), (STypeInfo{5, 2}));
}

// Runs `body` on a thread with a stack of `bytes`, and waits for it.
template <typename Body>
void RunOnSmallStack(std::size_t bytes, Body body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  (*static_cast<Body*>(argument))();
                  return nullptr;
                },
                &body),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST_F(TypeCheckerTest, InputChainsAsLongAsTheProgramTakeNoStack) {
  // c<i> = afterc(EIN, 5000u64, t<i>), t<i> = convert(c<i+1>, 0u64): the third
  // argument of afterc is an input, so the inputs run as one chain of four
  // objects a pair through all the pairs. 20,000 pairs on a stack of 256 KB,
  // which the walk would overflow if it recursed once per object.
  SProgramObject* on = Constant("EIN", 1, 1);
  SProgramObject* delay = Constant("5000u64", 10, 2);
  SProgramObject* zero = Constant("0u64", 10, 2);
  SProgramObject* flag = Constant("0dummyVar", 1, 1);
  SProgramObject* next = Make(kKindVariable, "t", 0, 0, {zero});
  SProgramObject* first = nullptr;
  for (int i = 0; i < 20000; ++i) {
    SProgramObject* call = Make(65529, "afterc", 0, 0, {on, delay, next, flag});
    first = Make(kKindVariable, "c", 0, 0, {call});
    next = Make(kKindVariable, "t", 0, 0, {Make(30, "convert", 0, 0, {first, zero})});
  }
  std::string outcome;
  RunOnSmallStack(std::size_t{256} << 10, [&] { outcome = Outcome(next); });
  EXPECT_EQ(outcome, "ok");
  EXPECT_EQ((STypeInfo{first->bitLength, first->dataType}), (STypeInfo{1, 1}));

  // The first error is the one met first with every object's inputs checked
  // before it, in list order: below a call with the wrong argument count
  // halfway down, and before the undefined variable of the second operand.
  SProgramObject* left = Make(kKindVariable, "a");
  for (int i = 0; i < 20000; ++i) {
    left = i == 10000 ? Make(30, "convert", 0, 0, {left}) : Make(kKindNot, "not", 0, 0, {left});
  }
  SProgramObject* top = Make(kKindPlus, "+", 0, 0, {left, Make(kKindVariable, "b")});
  RunOnSmallStack(std::size_t{256} << 10, [&] { outcome = Outcome(top); });
  EXPECT_EQ(outcome, "runtime 11 Variable nicht definiert: >a<");
}

// The frame CheckProgramTypes prints before it ends the process.
void RunExpectingExit(ProgramObjectVector& list) {
  static std::ostringstream out;
  std::cout.rdbuf(out.rdbuf());
  SetExitHook([](int status) {
    const std::string text = out.str();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    _exit(status);
  });
  CheckProgramTypes(list);
}

TEST_F(TypeCheckerTest, FramesOfTheFirstError) {
  SProgramObject* a = Make(kKindVariable, "a");
  ProgramObjectVector undefined = {a, Make(kKindVariable, "x", 0, 0, {a})};
  EXPECT_EXIT(RunExpectingExit(undefined), testing::ExitedWithCode(11),
              "^\nLaufzeitfehler:\n  ! Variable nicht definiert: >a< ! \nID:11\n Kelcomp wurde mit Fehler beendet.\n$");

  SProgramObject* convert = Make(30, "convert", 0, 0, {Constant("1", 4, 2)});
  convert->text = "convert(1)";
  ProgramObjectVector count = {convert};
  EXPECT_EXIT(RunExpectingExit(count), testing::ExitedWithCode(10),
              "^\nSyntax-Fehler:\n ! Falsche Anzahl von Argumente von convert\\(1\\) ! \nID:10\n Kelcomp wurde mit "
              "Fehler beendet.\n$");
}

TEST_F(TypeCheckerTest, ObjectWithoutInputsWhoseNameNeedsArguments) {
  SProgramObject* call = Make(62, "sin");
  ProgramObjectVector list = {call};
  EXPECT_EXIT(CheckProgramTypes(list), testing::ExitedWithCode(107), "");
}

}  // namespace
