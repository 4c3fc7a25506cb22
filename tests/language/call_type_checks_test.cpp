#include "language/call_type_checks.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core/messages.h"

namespace {

const std::string kSameTypeText =
    "Benutzten Sie Konvertierungsfunktionen:\n Datentyp der Parameter nicht gleich. Kontrollieren Sie auch die "
    "Zuweisung der Funktionsr\xFC" "ckgabe.";

// What a check did: "ok" with a type, or the class, code and text it threw.
struct SOutcome {
  std::string what;
  int code = 0;
  std::string text;
  STypeInfo type;
};

template <typename Check>
SOutcome Outcome(Check check) {
  SOutcome outcome;
  try {
    outcome.type = check();
    outcome.what = "ok";
  } catch (const NMeldungen::CSyntaxError& e) {
    outcome = {"syntax", e.code, e.text, {}};
  } catch (const NMeldungen::CRuntimeError& e) {
    outcome = {"runtime", e.code, e.text, {}};
  }
  return outcome;
}

std::string Show(const SOutcome& o) {
  if (o.what == "ok") return "ok " + std::to_string(o.type.bitLength) + "/" + std::to_string(o.type.dataType);
  return o.what + " " + std::to_string(o.code);
}

// The built table plus kinds that exercise rules the built table does not use.
const CSignatureTable& TestTable() {
  static const CSignatureTable table = [] {
    CSignatureTable t = gSignatureTable;
    const struct {
      int32_t kind, result, argument, count;
      TypeList types;
    } extra[] = {
        {1001, AllFloat, NoArgumentRule, 0, {{0, 0}}},
        {1002, AllNumeric, NoArgumentRule, 0, {{0, 0}}},
        {1003, AllNonBit, NoArgumentRule, 0, {{0, 0}}},
        {1004, AllString, NoArgumentRule, 0, {{0, 0}}},
        {1005, AllInteger, NoArgumentRule, 0, {{0, 0}}},
        {1006, NoResultRule, StringArguments, 0, {{0, 0}}},
        {1007, NoResultRule, ForbiddenFirstType, 0, {{0, 0}, {4, 2}}},
        {1008, ResultAndArgumentsFromSignature, NoArgumentRule, -3, {{1, 1}, {4, 2}, {4, 2}, {0, 0}}},
        {1009, ResultOfArgument2, NoArgumentRule, 0, {{0, 0}}},
        {1010, 99, 99, 0, {{4, 2}}},
        {1011, ResultOfArgument1, 11, 0, {{0, 0}}},
        {1012, NoResultRule, SameNonBitType, 0, {{0, 0}}},
        {1013, ArgumentsFromSignature, SameType, -1, {{0, 0}, {4, 2}, {0, 0}}},
    };
    for (const auto& row : extra) {
      t.resultRule[row.kind] = row.result;
      t.argumentRule[row.kind] = row.argument;
      t.argumentCount[row.kind] = row.count;
      t.signature[row.kind] = row.types;
    }
    return t;
  }();
  return table;
}

TEST(CallTypeChecks, CheckCallAndResultType) {
  const struct {
    int32_t kind;
    TypeList types;
    const char* expected;
  } cases[] = {
      // and: same type, at least two arguments, result of argument 1
      {16, {{0, 0}, {1, 1}, {1, 1}}, "ok 1/1"},
      {16, {{0, 0}, {1, 1}, {4, 2}}, "runtime 14"},
      {16, {{0, 0}, {4, 2}, {256, 0}}, "runtime 28"},
      {16, {{0, 0}, {256, 0}, {4, 2}}, "runtime 14"},
      {16, {{0, 0}, {4, 0}, {4, 2}}, "ok 4/0"},
      {16, {{0, 0}, {4, 2}, {0, 2}}, "runtime 14"},
      {16, {{0, 0}, {0, 0}, {0, 0}}, "ok 0/0"},
      {16, {{0, 0}, {0, 0}, {5, 4}}, "ok 0/0"},
      {16, {{0, 0}, {4, 2}}, "syntax 10"},
      // convert: result of argument 2, exactly two arguments
      {30, {{0, 0}, {4, 2}, {5, 4}}, "ok 5/4"},
      {30, {{0, 0}, {4, 2}, {5, 4}, {4, 2}}, "syntax 10"},
      // floor: same float type
      {90, {{0, 0}, {7, 4}}, "ok 7/4"},
      {90, {{0, 0}, {0, 0}}, "runtime 13"},
      // add: same non-bit type; mult: same numeric type
      {23, {{0, 0}, {1, 1}, {1, 1}}, "runtime 13"},
      {23, {{0, 0}, {11, 6}, {11, 6}}, "ok 11/6"},
      {24, {{0, 0}, {11, 6}, {11, 6}}, "runtime 13"},
      // mod: same integer type checks no class here
      {89, {{0, 0}, {7, 4}, {7, 4}}, "ok 7/4"},
      // result from the signature, no value included
      {44, {{0, 0}, {0, 0}}, "ok 256/0"},
      {52, {{0, 0}, {7, 4}, {7, 4}}, "ok 7/4"},
      {50, {{0, 0}, {4, 2}}, "ok 6/1"},
      // arguments from the signature only: no result type
      {65533, {{0, 0}, {5, 2}}, "ok 0/0"},
      {51, {}, "ok 0/0"},
      // class rules over every entry, entry 0 included
      {1001, {{7, 4}, {7, 4}}, "ok 0/0"},
      {1001, {{0, 0}, {7, 4}}, "runtime 13"},
      {1002, {{5, 2}, {1, 1}}, "runtime 13"},
      {1003, {{11, 6}, {5, 2}}, "ok 0/0"},
      {1003, {{3, 1}}, "runtime 13"},
      {1004, {{11, 6}, {12, 6}}, "ok 0/0"},
      {1004, {{11, 6}, {12, 0}}, "runtime 13"},
      {1005, {{4, 2}, {10, 3}}, "ok 0/0"},
      {1005, {{4, 2}, {6, 2}}, "runtime 13"},
      // string arguments: entry 0 is not tested
      {1006, {{5, 2}, {11, 6}}, "ok 0/0"},
      {1006, {{0, 0}, {5, 2}}, "runtime 13"},
      // forbidden first type
      {1007, {{0, 0}, {4, 2}}, "syntax 40"},
      {1007, {{0, 0}, {0, 0}, {4, 2}}, "ok 0/0"},
      {1007, {{0, 0}, {4, 3}}, "ok 0/0"},
      // count 0: any number of arguments
      {1009, {{0, 0}, {1, 1}, {4, 2}, {5, 2}}, "ok 4/2"},
      {1009, {{0, 0}, {1, 1}}, "ok 0/0"},
      // an unknown result rule gives no type; argument rule 11 checks nothing
      {1010, {{0, 0}, {1, 1}}, "ok 0/0"},
      {1011, {{0, 0}, {1, 1}, {4, 2}}, "ok 1/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(Show(Outcome([&] { return CheckCallAndResultType(TestTable(), c.kind, c.types); })), c.expected);
  }
}

TEST(CallTypeChecks, ExpectedArgumentType) {
  const struct {
    int32_t kind;
    TypeList types;
    unsigned k;
    const char* expected;
  } cases[] = {
      // sendtcp: at least 3, the signature types arguments 0 to 3
      {113, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 0, "ok 5/2"},
      {113, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 1, "ok 7/2"},
      {113, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 3, "ok 0/0"},
      {113, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 4, "ok 0/0"},
      // readtcp takes any type from its fourth argument on
      {112, {{0, 0}, {5, 2}, {7, 2}, {0, 0}, {4, 2}}, 3, "ok 0/0"},
      {112, {{0, 0}, {5, 2}, {7, 2}, {0, 0}, {4, 2}}, 2, "ok 0/0"},
      {65533, {{0, 0}, {0, 0}}, 0, "ok 0/0"},
      {52, {{0, 0}, {0, 0}, {0, 0}}, 1, "ok 7/4"},
      // same type: the first argument that has a data type
      {16, {{0, 0}, {0, 0}, {4, 2}}, 0, "ok 4/2"},
      {16, {{0, 0}, {0, 0}, {4, 2}}, 1, "ok 4/2"},
      {16, {{0, 0}, {4, 0}, {5, 2}}, 0, "ok 5/2"},
      {16, {{0, 0}, {4, 3}, {4, 2}}, 1, "ok 0/0"},
      {16, {{0, 0}, {0, 0}, {0, 0}}, 0, "ok 0/0"},
      {89, {{0, 0}, {0, 0}, {4, 2}}, 0, "ok 4/2"},
      {89, {{0, 0}, {7, 4}, {0, 0}}, 0, "runtime 13"},
      {89, {{0, 0}, {0, 0}, {0, 0}}, 0, "ok 0/0"},
      // the signature of a same-type kind is not read
      {18, {{0, 0}, {0, 0}, {7, 4}}, 0, "ok 7/4"},
      // forbidden first type, for every k
      {1007, {{0, 0}, {4, 2}, {0, 0}}, 1, "syntax 40"},
      {1007, {{0, 0}, {4, 3}, {0, 0}}, 0, "ok 0/0"},
      // string arguments and no rule give no type
      {1006, {{0, 0}, {0, 0}}, 0, "ok 0/0"},
      {44, {{0, 0}, {0, 0}}, 0, "ok 0/0"},
      // count -3 with a list of four entries: argument 3 may take any type only when |c| < k
      {1008, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 2, "ok 0/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " k=" + std::to_string(c.k));
    EXPECT_EQ(Show(Outcome([&] { return ExpectedArgumentType(TestTable(), c.kind, c.types, c.k); })), c.expected);
  }
}

// Whether every argument of a call with `arguments` arguments has an entry
// in the kind's signature where its rule reads one (else internal error 106).
bool SignatureCovers(const CSignatureTable& table, int32_t kind, size_t arguments) {
  const int32_t result = table.resultRule.at(kind);
  if (result != ArgumentsFromSignature && result != ResultAndArgumentsFromSignature) return true;
  const int64_t count = table.argumentCount.at(kind);
  const size_t entries = table.signature.at(kind).size();
  for (size_t k = 0; k < arguments; ++k)
    if (!(count < 0 && static_cast<int64_t>(k) > -count) && entries <= k + 1) return false;
  return true;
}

TEST(CallTypeChecks, ExpectedArgumentTypesOfANodeAnswerAsEachArgumentAlone) {
  // One kind per rule that reads the argument types, and rules that do not.
  const int32_t kinds[] = {
      16,    // and: same type, result of argument 1
      18,    // ==: same type, result from the signature
      40,    // min: same numeric type
      90,    // floor: same float type
      89,    // mod: same integer type, which the first typed argument must be
      1012,  // same non-bit type
      61,    // assignment: same type, but the signature gives result and arguments
      1013,  // same type, but the signature gives the arguments
      113,   // sendtcp: the signature gives the first arguments, then any type
      1006,  // string arguments
      1007,  // forbidden first type
      44,    // read: no argument rule
  };
  // [0] the node's own type, then the arguments.
  const TypeList patterns[] = {
      {{0, 0}},                                                  // no arguments
      {{0, 0}, {0, 0}},                                          // one, untyped
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},          // none typed
      {{5, 2}, {0, 0}, {0, 0}, {0, 0}},                          // only the node typed
      {{0, 0}, {4, 0}, {5, 0}, {0, 0}, {4, 0}},                  // bit lengths only
      {{0, 0}, {5, 2}, {0, 0}, {0, 0}, {0, 0}},                  // first typed
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {5, 2}},                  // last typed
      {{0, 0}, {0, 0}, {4, 0}, {0, 0}, {5, 3}},                  // last typed, a length before it
      {{0, 0}, {0, 0}, {5, 3}, {0, 0}, {5, 2}, {0, 0}, {7, 4}},  // mixed, conflicting
      {{0, 0}, {0, 0}, {7, 4}, {7, 0}, {7, 4}, {0, 0}},          // mixed, agreeing
      {{0, 0}, {4, 2}, {0, 0}, {4, 2}},                          // first typed as a forbidden type
      {{0, 0}, {0, 0}, {12, 6}, {0, 0}},                         // a string
      {{0, 0}, {1, 1}, {0, 0}},                                  // a bit
      {{0, 0}, {0, 0}, {10, 3}, {0, 0}, {10, 3}},                // 64-bit integers
  };
  for (const int32_t kind : kinds) {
    for (size_t p = 0; p < std::size(patterns); ++p) {
      if (!SignatureCovers(TestTable(), kind, patterns[p].size() - 1)) continue;
      SCOPED_TRACE("kind " + std::to_string(kind) + ", pattern " + std::to_string(p));
      // As the type walk: ask for argument k, then give an untyped argument
      // the expected type; a typed one that misfits ends the walk.
      TypeList types = patterns[p];
      const CExpectedArgumentTypes node(TestTable(), kind, types);
      for (unsigned k = 0; k + 1 < types.size(); ++k) {
        SCOPED_TRACE("k=" + std::to_string(k));
        const SOutcome alone = Outcome([&] { return ExpectedArgumentType(TestTable(), kind, types, k); });
        const SOutcome once = Outcome([&] { return node.For(k); });
        ASSERT_EQ(Show(once), Show(alone));
        ASSERT_EQ(once.text, alone.text);
        if (alone.what != "ok") break;
        if (alone.type == types[k + 1] || alone.type == gNoTypePair) continue;
        if (types[k + 1].dataType != 0) break;
        types[k + 1] = alone.type;
      }
    }
  }
}

TEST(CallTypeChecks, ExpectedArgumentTypesOfTheProgramTable) {
  // The program's own table, looked up by kind alone.
  TypeList types = {{0, 0}, {0, 0}, {0, 0}, {5, 2}, {0, 0}};
  const CExpectedArgumentTypes add(16, types);
  for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(Show(Outcome([&] { return add.For(k); })), "ok 5/2");
  types = {{0, 0}, {0, 0}, {7, 4}};
  const CExpectedArgumentTypes mod(89, types);
  EXPECT_EQ(Show(Outcome([&] { return mod.For(0); })), "runtime 13");
  types = {{0, 0}, {0, 0}, {0, 0}};
  const CExpectedArgumentTypes pow(52, types);
  EXPECT_EQ(Show(Outcome([&] { return pow.For(1); })), "ok 7/4");
}

TEST(CallTypeChecks, MessageTexts) {
  SOutcome o = Outcome([] { return CheckCallAndResultType(16, {{0, 0}, {1, 1}, {4, 2}}); });
  EXPECT_EQ(o.text, kSameTypeText + " 1-tes Argument von ");
  o = Outcome([] { return CheckCallAndResultType(16, {{0, 0}, {0, 0}, {4, 2}, {0, 0}, {5, 2}}); });
  EXPECT_EQ(o.text, kSameTypeText + " 3-tes Argument von ");
  o = Outcome([] { return CheckCallAndResultType(16, {{0, 0}, {4, 2}, {256, 0}}); });
  EXPECT_EQ(o.text, "Funktion oder Ausdruck hat keinen R\xFC" "ckgabewert");
  o = Outcome([] { return CheckCallAndResultType(16, {{0, 0}, {4, 2}}); });
  EXPECT_EQ(o.text, "Falsche Anzahl von Argumente von ");
  o = Outcome([] { return CheckCallAndResultType(TestTable(), 1007, {{0, 0}, {4, 2}}); });
  EXPECT_EQ(o.text, "Unerlaubter Argumenttyp in ");
}

TEST(CallTypeChecksDeathTest, InternalErrors) {
  EXPECT_EXIT(CheckCallAndResultType(65531, {{0, 0}}), testing::ExitedWithCode(110), "");
  EXPECT_EXIT(ExpectedArgumentType(65531, {{0, 0}, {0, 0}}, 0), testing::ExitedWithCode(113), "");
  // pow has exactly two arguments: a third has no signature entry
  EXPECT_EXIT(ExpectedArgumentType(52, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 2), testing::ExitedWithCode(106), "");
  EXPECT_EXIT(ExpectedArgumentType(TestTable(), 1008, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 3),
              testing::ExitedWithCode(106), "");
  EXPECT_EXIT(CheckCallAndResultType(TestTable(), 1009, {}), testing::ExitedWithCode(105), "");
  EXPECT_EXIT(CExpectedArgumentTypes(65531, {{0, 0}, {0, 0}}), testing::ExitedWithCode(113), "");
  EXPECT_EXIT(CExpectedArgumentTypes(TestTable(), 65531, {{0, 0}}), testing::ExitedWithCode(113), "");
  const TypeList four = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  EXPECT_EXIT(CExpectedArgumentTypes(52, four).For(2), testing::ExitedWithCode(106), "");
}

}  // namespace
