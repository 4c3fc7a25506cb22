/*
 * Exercises the parser's symbol tables on a fixture that empties them and sets kPhaseUserProgram
 * before each test. Objects are defined into the fixture's list, then found again by name, by
 * registered text or as system names, and their positions are checked after the list is reversed,
 * swapped or cut. A failure shows up in one of two ways: a thrown message exception, checked by
 * code and text, or a process exit, checked through RunUntilExit's status and output. The child
 * token and keyword searches run on parse nodes built by hand.
 */
#include "parser/symbol_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/messages.h"
#include "parser/objects/object_positions.h"
#include "statement_test_support.h"
#include "walker_test_support.h"

using walker_test::InternalErrorFrame;
using walker_test::MakeNode;
using walker_test::RunUntilExit;

namespace {

// Adds nothing: StatementTest's SetUp and TearDown give each test empty tables and the
// user-program phase.
class SymbolTables : public statement_test::StatementTest {};

TEST_F(SymbolTables, DefineMakesANameOnceAndNeverChangesIt) {
  // The first definition appends one object; redefining "a" with another kind and type appends
  // nothing and keeps the first kind and bit length.
  DefineSymbolObject("a", objects, kKindVariable, 0, 0, true);
  ASSERT_EQ(objects.size(), 1u);
  SProgramObject* a = objects[0];
  EXPECT_EQ(a->kind, kKindVariable);
  EXPECT_EQ(a->name, "a");
  EXPECT_FALSE(a->bitLengthSet);
  DefineSymbolObject("a", objects, kKindConstant, 2, 4, true);
  EXPECT_EQ(objects.size(), 1u);
  EXPECT_EQ(a->kind, kKindVariable);
  EXPECT_EQ(a->bitLength, 0);

  // A numeric name takes the given bit length 4 and data type 2 and is marked type complete, at
  // index 1.
  DefineSymbolObject("7", objects, kKindConstant, 2, 4, true);
  EXPECT_EQ(objects[1]->bitLength, 4);
  EXPECT_EQ(objects[1]->dataType, 2);
  EXPECT_TRUE(objects[1]->typeComplete);

  // With the last argument false, an unknown quoted address throws syntax error 15 instead of
  // being defined; the list still holds 2 objects afterwards.
  try {
    DefineSymbolObject("\"Licht\"", objects, kKindGroupAddress, 0, 0, false);
    ADD_FAILURE() << "nothing thrown";
  } catch (const NMeldungen::CSyntaxError& e) {
    EXPECT_EQ(e.code, 15);
    EXPECT_EQ(e.text, "EIB-Adresse nicht bekannt. \xDC" "berpr\xFC" "fen Sie den ETS Export oder die Schreibweise.");
  }
  EXPECT_EQ(objects.size(), 2u);
}

TEST_F(SymbolTables, PositionsFollowTheListThroughAppendsExchangesAndReorders) {
  // v0..v49 sit at 0..49. Reversing moves position p to 49 - p, so v7 goes to 42; swapping 0 and
  // 42 then puts v7 at 0 and v49 at 42.
  for (int i = 0; i < 50; ++i) DefineSymbolObject("v" + std::to_string(i), objects, kKindVariable, 0, 0, true);
  EXPECT_EQ(FindImportedAddressObject("v7", objects), 7);
  EXPECT_EQ(FindImportedAddressObject("v49", objects), 49);
  std::reverse(objects.begin(), objects.end());
  EXPECT_EQ(FindImportedAddressObject("v7", objects), 42);
  std::swap(objects[0], objects[42]);
  EXPECT_EQ(FindImportedAddressObject("v7", objects), 0);
  EXPECT_EQ(FindImportedAddressObject("v49", objects), 42);
  // v7 was at the front, so once it is erased the lookup answers the list size, 49.
  objects.erase(objects.begin());
  EXPECT_EQ(FindImportedAddressObject("v7", objects), static_cast<int>(objects.size()));
  // Positions belong to the list passed in: a one-entry list holding v3's object finds it at 0.
  ProgramObjectVector other{gImportedAddresses.at("v3")};
  EXPECT_EQ(FindImportedAddressObject("v3", other), 0);
}

// The list becomes a, null, b, null and, reversed, null, b, null, a. The null entries keep their
// slots, and the first null is found at 1 and then at 0.
TEST_F(SymbolTables, PositionsPassOverNullEntries) {
  DefineSymbolObject("a", objects, kKindVariable, 0, 0, true);
  objects.push_back(nullptr);
  DefineSymbolObject("b", objects, kKindVariable, 0, 0, true);
  objects.push_back(nullptr);
  EXPECT_EQ(FindImportedAddressObject("b", objects), 2);
  EXPECT_EQ(ObjectPosition(objects, nullptr), 1u);
  std::reverse(objects.begin(), objects.end());
  EXPECT_EQ(FindImportedAddressObject("a", objects), 3);
  EXPECT_EQ(FindImportedAddressObject("b", objects), 1);
  EXPECT_EQ(ObjectPosition(objects, nullptr), 0u);
}

// An unknown name is not thrown but ends the process with status 9, and the output shows the name
// between > and <.
TEST_F(SymbolTables, UnknownNameEndsTheRunWithApplicationError9) {
  auto run = RunUntilExit([&] { FindImportedAddressObject("Licht", objects); });
  EXPECT_EQ(run.status, 9);
  EXPECT_NE(run.out.find("EIB-Adresse fehlerhaft importiert oder falsche ETS3 Version:>Licht<"), std::string::npos);
}

TEST_F(SymbolTables, RegisteringTexts) {
  SProgramObject constant;
  constant.kind = kKindConstant;
  constant.name = "200u08";
  // A constant's text equal to its name goes to value, not text, and no table entry is made.
  RegisterObjectText(&constant, "200u08");
  EXPECT_TRUE(constant.text.empty());
  EXPECT_EQ(constant.value, "200u08");
  EXPECT_TRUE(gVariableTable.empty());
  // Later texts are joined with "|", repeats included.
  RegisterObjectText(&constant, "200");
  RegisterObjectText(&constant, "200");
  EXPECT_EQ(constant.text, "200|200");
  // Only an input() object is entered in the table: nothing looks up any
  // other object by its text.
  EXPECT_TRUE(gVariableTable.empty());

  SProgramObject input;
  input.kind = kKindInput;
  input.name = "input";
  RegisterObjectText(&input, "input(\"x\")");
  EXPECT_EQ(gVariableTable.at("input(\"x\")"), &input);
  EXPECT_EQ(gVariableTable.size(), 1u);

  SProgramObject address;
  address.kind = kKindGroupAddress;
  address.name = "\"x\"";
  // A group address keeps one copy of a repeated identical text.
  RegisterObjectText(&address, "\"x\"");
  RegisterObjectText(&address, "\"x\"");
  EXPECT_EQ(address.text, "\"x\"");
}

TEST_F(SymbolTables, SecondTextOfAVariableOrAPredefinedObject) {
  SProgramObject a;
  a.kind = kKindVariable;
  a.name = "a";
  RegisterObjectText(&a, "a=1");
  // The table has no entry for the name followed by the text.
  EXPECT_EQ(gVariableTable.count("aa=1"), 0u);
  // In the user phase a variable's second text throws 35, but the text is already appended, as the
  // next check shows.
  try {
    RegisterObjectText(&a, "a=2");
    ADD_FAILURE() << "nothing thrown";
  } catch (const NMeldungen::CSyntaxError& e) {
    EXPECT_EQ(e.code, 35);
    EXPECT_EQ(e.text, "Deklaration der Variable muss eindeutig sein");
  }
  EXPECT_EQ(a.text, "a=1|a=2");

  // In the import phase a third text is appended without error.
  gCompilePhase = kPhaseImport;
  RegisterObjectText(&a, "a=3");
  EXPECT_EQ(a.text, "a=1|a=2|a=3");
  EXPECT_EQ(gVariableTable.count("aa=3"), 0u);

  SProgramObject pi;
  pi.kind = kKindVariable;
  pi.name = "PI";
  pi.predefined = true;
  RegisterObjectText(&pi, "PI=3.1f32");
  gCompilePhase = kPhaseUserProgram;
  // A predefined object refuses a new text with error 24 and keeps its old one; in the predefined
  // phase the same call ends with internal error 121.
  try {
    RegisterObjectText(&pi, "PI=3");
    ADD_FAILURE() << "nothing thrown";
  } catch (const NMeldungen::CSyntaxError& e) {
    EXPECT_EQ(e.code, 24);
    EXPECT_EQ(e.text, "Vordefinierte Variable kann nicht neu definiert werden");
  }
  EXPECT_EQ(pi.text, "PI=3.1f32");
  gCompilePhase = kPhasePredefined;
  auto run = RunUntilExit([&] { RegisterObjectText(&pi, "PI=3"); });
  EXPECT_EQ(run.status, 121);
  EXPECT_EQ(run.out, InternalErrorFrame(121));
}

// Slots are 0 empty, 1 a, 2 input. A registered input text finds slot 2; any other text appends a
// fresh object. The object appended for input("y") is not registered, so the second lookup of that
// text appends again, at 5.
TEST_F(SymbolTables, LookupDefinedObjectFindsOrAppends) {
  SProgramObject* a = new SProgramObject;
  a->kind = kKindVariable;
  a->name = "a";
  objects.push_back(new SProgramObject);
  objects.push_back(a);
  SProgramObject* input = new SProgramObject;
  input->kind = kKindInput;
  input->name = "input";
  objects.push_back(input);
  RegisterObjectText(a, "a=1");
  RegisterObjectText(input, "input(\"x\")");
  EXPECT_EQ(LookupDefinedObject("input(\"x\")", objects), 2);
  // A variable's text is no key: the lookup appends an empty object.
  EXPECT_EQ(LookupDefinedObject("aa=1", objects), 3);
  EXPECT_EQ(LookupDefinedObject("input(\"y\")", objects), 4);
  EXPECT_EQ(LookupDefinedObject("input(\"y\")", objects), 5);
  EXPECT_EQ(objects[5]->kind, kKindUnassigned);
}

TEST_F(SymbolTables, SystemNames) {
  // With MONTAG not yet in the byte table, this lookup ends the process with status 136.
  auto run = RunUntilExit([] {
    std::string value;
    LookupSystemName("MONTAG", value, 2, 4);
  });
  EXPECT_EQ(run.status, 136);
  gByteConstantTexts["MONTAG"] = "1";
  gFloatConstantTexts["PI"] = "3.14";
  std::string value = "MONTAG";
  // A hit with arguments 2, 4 replaces value. With 2, 5 or an unknown name the call returns false
  // and leaves value alone; 4, 0 reads the float table.
  EXPECT_TRUE(LookupSystemName("MONTAG", value, 2, 4));
  EXPECT_EQ(value, "1");
  value = "MONTAG";
  EXPECT_FALSE(LookupSystemName("MONTAG", value, 2, 5));
  EXPECT_FALSE(LookupSystemName("DIENSTAG", value, 2, 4));
  EXPECT_EQ(value, "MONTAG");
  EXPECT_TRUE(LookupSystemName("PI", value, 4, 0));
  EXPECT_EQ(value, "3.14");
}

TEST_F(SymbolTables, ChildTokens) {
  // Children: 0 "=" rule 13, 1 ";" rule 15, 2 ";" rule 0, 3 "b" rule 13.
  ParseTreeNode node = MakeNode(16, ";", {MakeNode(13, "="), MakeNode(15, ";"), MakeNode(0, ";"), MakeNode(13, "b")});
  int index = 0;
  std::string text = "unchanged";
  int rule = -1;
  EXPECT_TRUE(FindChildToken(node, ";", index, text, rule));
  // The comment child with the token's text is passed over.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(text, ";");
  EXPECT_EQ(rule, 15);
  // The token as the first child looked at is not found.
  index = 2;
  text = "unchanged";
  EXPECT_FALSE(FindChildToken(node, ";", index, text, rule));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(text, "unchanged");
  // A failed search from 0 leaves index at the child count, 4, while the failed search from 2
  // above left it at 2; text is untouched in both.
  index = 0;
  EXPECT_FALSE(FindChildToken(node, "}", index, text, rule));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(text, "unchanged");
}

TEST_F(SymbolTables, ChildKeywordsAreTokensInAnyCaseButNoNames) {
  // if Then then b = 1 ELSE Endif endif: "Then" and "Endif" are identifiers.
  ParseTreeNode node = MakeNode(14, "if",
                                {MakeNode(3, "Then"), MakeNode(0, "then"), MakeNode(13, "="), MakeNode(0, "ELSE"),
                                 MakeNode(3, "Endif"), MakeNode(0, "endif")});
  // Each case gives the keyword, the start index and the expected index, text and rule once the
  // search returns.
  struct SCase {
    const char* keyword;
    int start;
    int before;  // index of the child before the keyword
    const char* text;
    int rule;
  };
  // "ELSE" matches "else", so case does not matter for rule-0 children. Searching for "endif" from
  // 2 or from 4 both stop at child 4, the one before child 5.
  const SCase cases[] = {
      {"then", 0, 0, "Then", 3},
      {"else", 2, 2, "=", 13},
      {"endif", 2, 4, "Endif", 3},
      {"endif", 4, 4, "Endif", 3},
  };
  for (const SCase& c : cases) {
    int index = c.start;
    std::string text;
    int rule = -1;
    EXPECT_TRUE(FindChildKeyword(node, c.keyword, index, text, rule)) << c.keyword << " from " << c.start;
    EXPECT_EQ(index, c.before) << c.keyword << " from " << c.start;
    EXPECT_EQ(text, c.text) << c.keyword << " from " << c.start;
    EXPECT_EQ(rule, c.rule) << c.keyword << " from " << c.start;
  }
}

}  // namespace
