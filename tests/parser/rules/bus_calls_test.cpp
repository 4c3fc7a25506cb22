// Calls that touch the bus, its events and the serial interface: the
// reserved value object and the message-out object of write, the checks of
// the first argument of read and the event functions, the source of address
// and getaddress, and initga.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages.h"
#include "parser/statement_compiler_support.h"

namespace {

using statement_test::StatementCompiler;

// Kind number the compiler gives write call objects; OnlyOfKind(c, kWrite) below finds the object
// named write.
constexpr int kWrite = 46;
// Kind of the object an address call builds, as AddressAndGetaddressStandForTheirArgument looks it
// up.
constexpr int kAddress = 65533;

// Returns the one object of a kind. A count other than one is a non-fatal failure, but the first
// match is still returned, or nullptr when there is none, so callers check it before use.
SProgramObject* OnlyOfKind(const StatementCompiler& c, int kind) {
  const std::vector<SProgramObject*> found = c.OfKind(kind);
  EXPECT_EQ(found.size(), 1u) << "objects of kind " << kind;
  return found.empty() ? nullptr : found.front();
}

// The code and text of the message a line ends with; code 0 when it compiles.
struct SOutcome {
  int code = 0;
  std::string text;
};

// Only the two compiler message types are caught; any other exception leaves the helper and fails
// the test.
SOutcome CompileOutcome(StatementCompiler& c, const std::string& line) {
  SOutcome outcome;
  try {
    c.Compile(line);
  } catch (const NMeldungen::CSyntaxError& e) {
    outcome = {e.code, e.text};
  } catch (const NMeldungen::CRuntimeError& e) {
    outcome = {e.code, e.text};
  }
  return outcome;
}

// An object of kind kKindUnassigned with an empty name is how these tests spot a reserved slot
// that the compiler neither filled nor removed. Any such object makes this false.
bool NoUntouchedObject(const StatementCompiler& c) {
  for (const SProgramObject* o : c.objects) {
    if (o->kind == kKindUnassigned && o->name.empty()) return false;
  }
  return true;
}

TEST(WriteCall, ReservedObjectLeavesAndMessageOutFollows) {
  StatementCompiler c;
  // The call name is upper-case, yet the object is still named write, and its text is lower-cased
  // with the space after the comma dropped.
  c.Compile("WRITE('1/2/3'u08, 1)");
  SProgramObject* call = OnlyOfKind(c, kWrite);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->name, "write");
  EXPECT_EQ(call->text, "write('1/2/3'u08,1)");
  ASSERT_EQ(call->inputs.size(), 2u);
  EXPECT_EQ(call->inputs[0]->kind, kKindGroupAddress);
  EXPECT_EQ(call->inputs[1]->name, "1");
  EXPECT_TRUE(NoUntouchedObject(c));

  // The message-out object is appended after the call and all its argument objects, so it is the
  // last entry.
  SProgramObject* out = c.objects.back();
  EXPECT_EQ(out->kind, kKindMessageOut);
  EXPECT_EQ(out->SpelledName(), "write('1/2/3'u08,1)--MsgOut");
  EXPECT_EQ(out->inputs, std::vector<SProgramObject*>{call});
  EXPECT_EQ(call->dependents, std::vector<SProgramObject*>{out});
  EXPECT_TRUE(out->text.empty());
  // Call, new argument objects, message-out object: in this order.
  EXPECT_LT(c.IndexOf(call), c.IndexOf(call->inputs[0]));
  EXPECT_LT(c.IndexOf(call->inputs[1]), c.IndexOf(out));
}

TEST(WriteCall, ValueBuiltIntoTheReservedObject) {
  StatementCompiler c;
  c.Compile("write('1/2/3'u08, b + 1)");
  SProgramObject* call = OnlyOfKind(c, kWrite);
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(call->inputs.size(), 2u);
  SProgramObject* sum = call->inputs[1];
  EXPECT_EQ(sum->kind, kKindPlus);
  // The sum takes the slot reserved for write's value. That slot sits directly before the call
  // object, so the sum's index is one less than the call's.
  EXPECT_EQ(c.IndexOf(sum) + 1, c.IndexOf(call));
  EXPECT_EQ(c.objects.back()->SpelledName(), "write('1/2/3'u08,b+1)--MsgOut");
}

TEST(WriteCall, WriteNestedInTheValueOfWrite) {
  // The inner write removes the reserved object both share; the outer call
  // is followed by its own object, not by whatever moved into its place.
  StatementCompiler c;
  c.Compile("write('1/2/3'u08, write('1/2/4'u08, 1))");
  const std::vector<SProgramObject*> writes = c.OfKind(kWrite);
  ASSERT_EQ(writes.size(), 2u);
  SProgramObject* outer = writes[0];
  SProgramObject* inner = writes[1];
  EXPECT_EQ(outer->text, "write('1/2/3'u08,write('1/2/4'u08,1))");
  EXPECT_EQ(inner->text, "write('1/2/4'u08,1)");
  ASSERT_EQ(outer->inputs.size(), 2u);
  EXPECT_EQ(outer->inputs[1], inner);
  EXPECT_TRUE(NoUntouchedObject(c));
  // The inner call's message-out object is expected first, ahead of the outer call's, even though
  // the outer call object comes first in the list.
  const std::vector<SProgramObject*> outs = c.OfKind(kKindMessageOut);
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_EQ(outs[0]->inputs, std::vector<SProgramObject*>{inner});
  EXPECT_EQ(outs[1]->inputs, std::vector<SProgramObject*>{outer});
  EXPECT_EQ(outs[1]->SpelledName(), "write('1/2/3'u08,write('1/2/4'u08,1))--MsgOut");
}

TEST(BusCalls, EveryBusFunctionGetsItsMessageOutObject) {
  const char* const lines[] = {"x = read('1/2/3'u08)", "writeresponse('1/2/3'u08, 1)",
                               "callscene('1/2/3'u08, 1)", "storescene('1/2/3'u08, 1)"};
  for (const char* line : lines) {
    StatementCompiler c;
    c.Compile(line);
    const std::vector<SProgramObject*> outs = c.OfKind(kKindMessageOut);
    ASSERT_EQ(outs.size(), 1u) << line;
    ASSERT_EQ(outs[0]->inputs.size(), 1u) << line;
    const SProgramObject* call = outs[0]->inputs[0];
    // Dropping the last character and appending )--MsgOut checks two things: the call text ends
    // with a parenthesis, and the spelled name is that text plus --MsgOut. For example,
    // read('1/2/3'u08) gives read('1/2/3'u08)--MsgOut.
    EXPECT_EQ(outs[0]->SpelledName(), call->text.Prefix(call->text.size() - 1) + ")--MsgOut") << line;
    EXPECT_TRUE(outs[0]->name.empty()) << line;
  }
  StatementCompiler c;
  c.Compile("x = sin(y)");
  EXPECT_TRUE(c.OfKind(kKindMessageOut).empty());
}

struct SArgumentCase {
  const char* line;
  int code;
};

TEST(BusCalls, FirstArgumentOfReadAndEvents) {
  // A negated variable and a call to sin are refused with 48. Group addresses, negated or not, a
  // negated address call, and readknx, readudp and readrawknx calls are accepted. A sum ends with
  // 18.
  const SArgumentCase cases[] = {
      {"x = read(!y)", 48},
      {"x = read(!'1/2/3'u08)", 0},
      {"x = read(!readknx(a, b))", 0},
      {"x = read(!address('1/2/3'u08))", 0},
      {"x = event(sin(y))", 48},
      {"x = event(!y)", 48},
      {"x = eventwrite(!'1/2/3'u08)", 0},
      {"x = eventread(readudp(1u16, 2u32, c))", 0},
      {"x = eventresponse(readknx(a, b))", 0},
      {"x = event(readrawknx(a, b, c, d, e, f, g))", 0},
      {"x = event('1/2/3'u08)", 0},
      {"x = event(a + b)", 18},
  };
  for (const SArgumentCase& k : cases) {
    StatementCompiler c;
    const SOutcome outcome = CompileOutcome(c, k.line);
    EXPECT_EQ(outcome.code, k.code) << k.line << ": " << outcome.text;
    if (k.code == 48) {
      // rfind with position 0 matches only at the start, so this is a prefix check on the message.
      EXPECT_EQ(outcome.text.rfind("Unerlaubter Argumenttyp in  in >", 0), 0u) << outcome.text;
    }
  }
}

TEST(BusCalls, NegatedOperandStandsForItsOperand) {
  StatementCompiler c;
  c.Compile("x = read(!'1/2/3'u08)");
  const std::vector<SProgramObject*> negations = c.OfKind(kKindNot);
  ASSERT_EQ(negations.size(), 1u);
  ASSERT_FALSE(negations[0]->inputs.empty());
  // For a negation, Source() gives its first input. With an address literal under read, that input
  // is the address's input object, not the address itself.
  EXPECT_EQ(negations[0]->Source(), negations[0]->inputs[0]);
  EXPECT_EQ(negations[0]->Source()->kind, kKindInput);
}

TEST(BusCalls, AddressAndGetaddressStandForTheirArgument) {
  StatementCompiler c;
  c.Compile("x = address('1/2/3'u08)");
  SProgramObject* address = OnlyOfKind(c, kAddress);
  ASSERT_NE(address, nullptr);
  ASSERT_FALSE(address->inputs.empty());
  EXPECT_EQ(address->Source(), address->inputs[0]);
  c.Compile("y = getaddress('1/2/4'u08)");
  SProgramObject* get = OnlyOfKind(c, 65532);
  ASSERT_NE(get, nullptr);
  ASSERT_FALSE(get->inputs.empty());
  EXPECT_EQ(get->Source(), get->inputs[0]);
  // Unlike the negation above, getaddress reaches the group-address object itself rather than an
  // input object.
  EXPECT_EQ(get->Source()->kind, kKindGroupAddress);
}

TEST(BusCalls, EventKeepsTheAddressObject) {
  StatementCompiler c;
  c.Compile("x = event(address('1/2/3'u08))");
  // Under event no object of the address kind is left: the call object becomes an input-kind
  // object that keeps the name address and has no source.
  EXPECT_TRUE(c.OfKind(kAddress).empty());
  SProgramObject* event = OnlyOfKind(c, 60);
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(event->inputs.size(), 1u);
  SProgramObject* former = event->inputs[0];
  EXPECT_EQ(former->name, "address");
  EXPECT_EQ(former->kind, kKindInput);
  EXPECT_EQ(former->Source(), nullptr);
}

struct SInitgaCase {
  const char* line;
  int code;
  const char* text;  // the message, or the returned text when it compiles
};

TEST(InitgaCall, FormsAndRefusals) {
  // The literal is split after \xFC because a hex escape takes every following hex digit, and the
  // next letter c is one; the n after \xE4 is not.
  const std::string noDependency = "Funktion hat keine Abh\xE4ngigkeit und R\xFC" "ckgabewertinitga";
  // Negated addresses compile, and the returned text drops the negation. 1/2/9 is not among the
  // addresses made beforehand and is refused with 88. An empty text marks the cases that check
  // only a message prefix.
  const SInitgaCase cases[] = {
      {"initga('1/2/3'u08)", 0, "initga('1/2/3'u08)"},
      {"initga(!'1/2/3'u08)", 0, "initga('1/2/3'u08)"},
      {"initga(comobject('1/2/3'u08, '1/2/4'u08))", 0, "initga(comobject('1/2/3'u08,'1/2/4'u08))"},
      {"initga(comobject('1/2/3'u08, '1/2/9'u08))", 88,
       "Adresse nicht bekanntinitga(comobject('1/2/3'u08,'1/2/9'u08, in >initga(comobject('1/2/3'u08,'1/2/9'u08,< "},
      {"initga(!'1/2/9'u08)", 88, "Adresse nicht bekanntinitga('1/2/9'u08) in >initga('1/2/9'u08)< "},
      {"initga(a + b)", 88, "Unerlaubter Argumenttyp in  in >initga< "},
      {"initga(sin(x))", 88, "Unerlaubter Argumenttyp in  in >initga< "},
      {"initga(comobject(x))", 88, "Unerlaubter Argumenttyp in >initga(comobject(x,< "},
      {"initga(!x)", 88, "Unerlaubter Argumenttyp in >initga< "},
      {"initga('1/2/3'u08, '1/2/4'u08)", 10, "Falsche Anzahl von Argumente von  in >initga< "},
      {"x = initga('1/2/3'u08)", 88, ""},
      {"if a then initga('1/2/3'u08) endif", 88, ""},
  };
  for (const SInitgaCase& k : cases) {
    StatementCompiler c;
    // Both addresses are used as values already: initga adds no object.
    c.Compile("x = '1/2/3'u08 + '1/2/4'u08");
    const std::size_t before = c.objects.size();
    std::string returned;
    SOutcome outcome;
    // Only CSyntaxError is caught, so a runtime error from initga fails the test instead of being
    // compared by code.
    try {
      returned = c.Compile(k.line);
    } catch (const NMeldungen::CSyntaxError& e) {
      outcome = {e.code, e.text};
    }
    EXPECT_EQ(outcome.code, k.code) << k.line << ": " << outcome.text;
    if (k.code == 0) {
      EXPECT_EQ(returned, k.text);
      EXPECT_EQ(c.objects.size(), before) << k.line;
      // Each group address is marked for initial read exactly when its name occurs in the returned
      // text: initga('1/2/3'u08) marks '1/2/3'u08 but not '1/2/4'u08.
      for (const SProgramObject* a : c.OfKind(kKindGroupAddress)) {
        const bool named = returned.find(a->name.str()) != std::string::npos;
        EXPECT_EQ(a->initialRead, named) << k.line << " " << a->name;
      }
    } else if (*k.text != '\0') {
      EXPECT_EQ(outcome.text, k.text) << k.line;
    } else {
      // The assignment and the if both end with the no-dependency message for initga, checked as a
      // prefix.
      EXPECT_EQ(outcome.text.rfind(noDependency + " in >initga< ", 0), 0u) << outcome.text;
    }
  }
}

TEST(InitgaCall, MarksOnlyTheFirstAddressOfThatName) {
  StatementCompiler c;
  c.Compile("write('1/2/3'b01, 0b01)");
  const SProgramObject& address = *OnlyOfKind(c, kKindGroupAddress);
  // The twin copies kind, name, value, typing and attributes. It is appended straight to the list
  // without entering any symbol table, so only its place after the original sets it apart.
  SProgramObject* twin = new SProgramObject;
  twin->kind = address.kind;
  twin->name = address.name;
  twin->value = address.value;
  twin->bitLength = address.bitLength;
  twin->dataType = address.dataType;
  twin->bitLengthSet = address.bitLengthSet;
  twin->dataTypeSet = address.dataTypeSet;
  twin->Extras().attributes = address.Attributes();
  c.objects.push_back(twin);
  c.Compile("initga('1/2/3'b01)");
  // The original comes first in list order, so index 0 is the original; initga marks it and leaves
  // the later twin unmarked.
  EXPECT_TRUE(c.OfKind(kKindGroupAddress)[0]->initialRead);
  EXPECT_FALSE(twin->initialRead);
}

}  // namespace
