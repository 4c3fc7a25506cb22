/*
 * Tests how literal values compile: each literal is assigned to a fresh variable, and the constant
 * becomes that variable's first input. The tests check the constant's kind, name, bit length, data
 * type, value and text across decimal, hex, percent, suffixed, float, string and dotted forms.
 * Literals with the same name share one constant that collects a dependent per use. Out-of-range
 * values throw runtime errors 16 or 17, and bad suffixes throw syntax error 18. The StatementTest
 * fixture supplies Compile, Symbol and the shared objects.
 */
#include <gtest/gtest.h>

#include "core/messages.h"
#include "parser/rules/rule_handlers.h"
#include "parser/statement_test_support.h"

using statement_test::CodeThrown;

namespace {

class LiteralRules : public statement_test::StatementTest {
 public:
  using StatementTest::Compile;
  // The constant that `x = literal` assigns.
  SProgramObject* ValueOf(const std::string& literal) {
    // The counter gives x1, x2 and so on, so no assignment reuses a variable and each use adds a
    // new dependent to the constant.
    const std::string name = "x" + std::to_string(++counter_);
    Compile(name + " = " + literal);
    SProgramObject* variable = Symbol(name);
    // Returns null when the compile left no variable or the variable has no input.
    return variable == nullptr || variable->inputs.empty() ? nullptr : variable->inputs.front();
  }

 private:
  int counter_ = 0;
};

struct SLiteralCase {
  const char* literal;
  const char* name;
  int bitLength;
  int dataType;
  const char* value;
  const char* text;
};

TEST_F(LiteralRules, EveryFormBecomesATypedConstant) {
  const SLiteralCase cases[] = {
      {"5", "5", 4, 2, "5", ""},
      {"0xA", "10", 4, 2, "10", "0xA"},
      {"50%", "127", 4, 2, "127", ""},
      {"12.5%", "31", 4, 2, "31", ""},
      {"-5s08", "-5s08", 4, 3, "-5s08", "-5"},
      {"3u16", "3u16", 5, 2, "3u16", "3"},
      {"1b01", "1b01", 1, 1, "1b01", "1"},
      {"0xFFu16", "255u16", 5, 2, "255u16", "0xFF"},
      {"18446744073709551615u64", "18446744073709551615u64", 10, 2, "18446744073709551615u64",
       "18446744073709551615"},
      // A negative zero is 0 for every suffix, the unsigned 64-bit one too.
      {"-0u64", "-0u64", 10, 2, "-0u64", "-0"},
      {"-00u64", "-00u64", 10, 2, "-00u64", "-00"},
      {"-0u32", "-0u32", 7, 2, "-0u32", "-0"},
      {"3.5f32", "3.5f32", 7, 4, "3.5f32", "3.5"},
      {"700000.0f32", "700000.0f32", 7, 4, "700000.0f32", "700000.0"},
      {"3.5", "3.5", 5, 4, "3.5", ""},
      {"$0123456789abcde$c14", "$0123456789abcde$c14", 11, 6, "$0123456789abcde$c14", "0123456789abcde"},
      {"$Text$", "$Text$", 12, 6, "$Text$", "Text"},
      {"$$", "$$", 12, 6, "$$", ""},
      {"192.168.1.10", "192.168.1.10", 7, 2, "3232235786", ""},
      {"1.1.10", "1.1.10", 5, 2, "4362", ""},
      {"15.15.255", "15.15.255", 5, 2, "65535", ""},
  };
  for (const SLiteralCase& c : cases) {
    SCOPED_TRACE(c.literal);
    SProgramObject* constant = ValueOf(c.literal);
    ASSERT_NE(constant, nullptr);
    // The constant is found in the symbols under its normalized name, so 0xA is found as "10".
    EXPECT_EQ(constant, Symbol(c.name));
    EXPECT_EQ(constant->kind, kKindConstant);
    EXPECT_EQ(constant->name, c.name);
    EXPECT_EQ(constant->bitLength, c.bitLength);
    EXPECT_EQ(constant->dataType, c.dataType);
    EXPECT_TRUE(constant->typeComplete);
    EXPECT_EQ(constant->value, c.value);
    EXPECT_EQ(constant->text, c.text);
  }
}

TEST_F(LiteralRules, OneConstantPerName) {
  SProgramObject* ff = ValueOf("0xff");
  // 0xff, 255 and 100% share one constant named "255", which gets one dependent per variable that
  // uses it.
  EXPECT_EQ(ValueOf("255"), ff);
  EXPECT_EQ(ValueOf("100%"), ff);
  EXPECT_EQ(ff->name, "255");
  EXPECT_EQ(ValueOf("4%"), ValueOf("10"));
  EXPECT_EQ(ValueOf("0x1Fu16"), ValueOf("31u16"));
  // A suffix is part of the name, so $On$c14 and $On$ are two constants.
  EXPECT_NE(ValueOf("$On$c14"), ValueOf("$On$"));
  int named255 = 0;
  for (const SProgramObject* o : objects) named255 += o->name == "255" ? 1 : 0;
  EXPECT_EQ(named255, 1);
  // Each use links the one constant to its own parent.
  EXPECT_EQ(ff->dependents.size(), 3u);
}

TEST_F(LiteralRules, RegisteredTextsCollectOnTheConstant) {
  SProgramObject* one = ValueOf("1b01");
  ValueOf("1b01");
  // A second use appends its written text after a "|": "1" then "1|1".
  EXPECT_EQ(one->text, "1|1");
  SProgramObject* hex = ValueOf("0xA");
  EXPECT_EQ(hex->text, "0xA");
  // Literals put nothing into the variable table.
  EXPECT_TRUE(gVariableTable.empty());
}

struct SErrorCase {
  const char* literal;
  int code;
  const char* text;
};

TEST_F(LiteralRules, RangeAndTypeErrors) {
  const std::string big = "Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp";
  const std::string small = "Vorgabewert zu klein f\xFCr gegebenen Datentyp";
  // Code 16 means too large and 17 too small; the context names the literal without a percent
  // sign, then the assignment.
  const SErrorCase runtime[] = {
      {"256", 16, " in >256<  in >=< "},
      {"-1", 17, " in >-1<  in >=< "},
      {"-128s08", 17, " in >-128s08<  in >=< "},
      {"2b01", 16, " in >2b01<  in >=< "},
      {"101%", 16, " in >101<  in >=< "},
      {"-5%", 17, " in >-5<  in >=< "},
      {"700000.0", 16, " in >700000.0<  in >=< "},
      {"192.168.1.256", 16, " in >192.168.1.256<  in >=< "},
      {"20.1.1", 16, " in >20.1.1<  in >=< "},
      {"1.16.1", 16, " in >1.16.1<  in >=< "},
      {"1.1.256", 16, " in >1.1.256<  in >=< "},
      {"99999999999", 16, " in >99999999999<  in >=< "},
      {"-99999999999", 17, " in >-99999999999<  in >=< "},
      {"-5u64", 17, " in >-5u64<  in >=< "},
      {"18446744073709551616u64", 16, " in >18446744073709551616u64<  in >=< "},
      {"0x1FFFFFFFFFFFFFFFFu64", 16, " in >0x1FFFFFFFFFFFFFFFFu64<  in >=< "},
      {"0x1FFFFFFFFu32", 16, " in >0x1FFFFFFFFu32<  in >=< "},
      {"1e999", 16, " in >1e999<  in >=< "},
      {"-1e999f32", 17, " in >-1e999f32<  in >=< "},
      {"99999999999999999999999999999999999999999999999%", 16,
       " in >99999999999999999999999999999999999999999999999<  in >=< "},
  };
  for (const SErrorCase& c : runtime) {
    SCOPED_TRACE(c.literal);
    const std::size_t before = objects.size();
    std::string text;
    EXPECT_EQ(CodeThrown<NMeldungen::CRuntimeError>(*this, "x = " + std::string(c.literal), &text), c.code);
    EXPECT_EQ(text, (c.code == 16 ? big : small) + c.text);
    // Only the variable was made; the literal made nothing.
    EXPECT_LE(objects.size(), before + 2);
    // A refused literal leaves no constant under its written form.
    EXPECT_EQ(Symbol(c.literal), nullptr);
  }
  std::string text;
  // A string that is too long is a runtime error 34; its context drops the suffix.
  EXPECT_EQ(CodeThrown<NMeldungen::CRuntimeError>(*this, "y = $0123456789abcdef$c14", &text), 34);
  EXPECT_EQ(text, "String zu lang in >$0123456789abcdef$<  in >=< ");
  // u07 and f08 are no valid types, so they give syntax error 18.
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "y = 5u07", &text), 18);
  EXPECT_EQ(text, "Ung\xFCltiger Datentyp in >5u07<  in >=< ");
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "y = 1.5f08"), 18);
}

}  // namespace
