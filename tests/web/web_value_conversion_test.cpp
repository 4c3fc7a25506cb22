/*
 * Tests how web value texts become record field text. A value is a decimal literal or the name of
 * a byte or float constant from the symbol tables. It is range-checked against a gWebValueRanges
 * entry, then printed as two-digit hex for ids and pages or as short decimal text for floats.
 * Every rejection is a CSyntaxError with kExitWebValueUnknown and one of three messages. The
 * fixture fills the constant tables before each test and clears them afterwards, so no constants
 * carry over between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit_codes.h"
#include "parser/symbol_tables.h"
#include "web/element_id.h"
#include "web/web_records.h"
#include "web/web_value_conversion.h"
#include "web_test_support.h"

namespace {

using web_test::Act;
using web_test::SyntaxErrorOf;

// The failing text follows each prefix as " >text<".
const char kUnknown[] = "Variable unbekannt oder keine konstante Initialisierung";
const char kTooLarge[] = "Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp";
const char kTooSmall[] = "Vorgabewert zu klein f\xFCr gegebenen Datentyp";

class ValueConversion : public web_test::WebStateTest {
 protected:
  void SetUp() override {
    WebStateTest::SetUp();
    ClearSymbolTables();
    (*gByteConstantTexts)["LIGHT"] = "6";
    (*gByteConstantTexts)["dimmer"] = "12";
    (*gByteConstantTexts)["big"] = "50";
    (*gByteConstantTexts)["computed"] = "";
    (*gFloatConstantTexts)["PI"] = "3.141592653590";
  }
  void TearDown() override {
    ClearSymbolTables();
    WebStateTest::TearDown();
  }
  // kind is a key of gWebValueRanges that selects the bounds.
  static std::string Convert(std::string text, const char* kind, EDataType type, NEibHelfer::EBitLen bits) {
    return ConvertWebValue(text, kind, type, bits);
  }
  // Real and Page fix the extra arguments so they fit the SCase function-pointer shape.
  static std::string Real(const std::string& text) {
    return Convert(text, "f32", kTypeFloat, NEibHelfer::kBitLen32Bit);
  }
  static std::string Page(const std::string& text) {
    return Convert(text, "page", kTypeUnsigned, NEibHelfer::kBitLen8Bit);
  }
};

TEST_F(ValueConversion, Values) {
  struct SCase {
    std::string (*convert)(const std::string&);
    const char* text;
    const char* value;
  };
  // Ids print as two lowercase hex digits: "39" gives "27" and "dimmer" (12) gives "0c";
  // surrounding whitespace is ignored. Floats keep six significant digits, so "1234567" gives
  // "1.23457e+06".
  const SCase cases[] = {
      {ConvertWebIdValue, "5", "05"},     {ConvertWebIdValue, " 7\t", "07"},   {ConvertWebIdValue, "39", "27"},
      {ConvertWebIdValue, "0", "00"},     {ConvertWebIdValue, "LIGHT", "06"},  {ConvertWebIdValue, "dimmer", "0c"},
      {Page, "100", "64"},                {Page, "1", "01"},                   {Real, "0.5", "0.5"},
      {Real, "-10", "-10"},               {Real, "1e6", "1e+06"},              {Real, "1234567", "1.23457e+06"},
      {Real, "PI", "3.14159"},            {Real, "100", "100"},                {Real, "-1e39", "-1e+39"},
  };
  for (const SCase& c : cases) EXPECT_EQ(c.convert(c.text), c.value) << c.text;
}

TEST_F(ValueConversion, Failures) {
  struct SCase {
    std::string (*convert)(const std::string&);
    const char* text;
    std::string message;
  };
  // Hex, fractional, negative and empty id texts count as unknown rather than out of range, and
  // "4294967297" counts as too large. Floats beyond ±1e39 are out of range, while nan, inf, hex
  // floats and "1e999" are unknown.
  const SCase cases[] = {
      {ConvertWebIdValue, "40", std::string(kTooLarge) + " >40<"},
      {ConvertWebIdValue, "big", std::string(kTooLarge) + " >big<"},
      {ConvertWebIdValue, "", std::string(kUnknown) + " ><"},
      {ConvertWebIdValue, "0x10", std::string(kUnknown) + " >0x10<"},
      {ConvertWebIdValue, "1.5", std::string(kUnknown) + " >1.5<"},
      {ConvertWebIdValue, "abc", std::string(kUnknown) + " >abc<"},
      {ConvertWebIdValue, "light", std::string(kUnknown) + " >light<"},
      {ConvertWebIdValue, "computed", std::string(kUnknown) + " >computed<"},
      {ConvertWebIdValue, "-1", std::string(kUnknown) + " >-1<"},
      {ConvertWebIdValue, "4294967297", std::string(kTooLarge) + " >4294967297<"},
      {Page, "0", std::string(kTooSmall) + " >0<"},
      {Page, "101", std::string(kTooLarge) + " >101<"},
      {Real, "2e39", std::string(kTooLarge) + " >2e39<"},
      {Real, "-2e39", std::string(kTooSmall) + " >-2e39<"},
      {Real, "nan", std::string(kUnknown) + " >nan<"},
      {Real, "inf", std::string(kUnknown) + " >inf<"},
      {Real, "0x1p3", std::string(kUnknown) + " >0x1p3<"},
      {Real, "1e999", std::string(kUnknown) + " >1e999<"},
      {Real, "", std::string(kUnknown) + " ><"},
  };
  for (const SCase& c : cases) {
    NMeldungen::CSyntaxError e = SyntaxErrorOf([&] { c.convert(c.text); });
    EXPECT_EQ(e.code, kExitWebValueUnknown) << c.text;
    EXPECT_EQ(e.text, c.message) << c.text;
  }
}

TEST_F(ValueConversion, FieldActions) {
  // Each action strips the brackets around its value and appends the converted text.
  OpenWebRecord("W05:S:");
  Act(AppendElementId, "(10)");
  EXPECT_EQ(gWebLineRecords->back(), "W05:S:0a");

  OpenWebRecord("PGE:0x");
  Act(AppendPageNumber, "(12)");
  EXPECT_EQ(gWebLineRecords->back(), "PGE:0x0c");

  OpenWebRecord("W80:X1:05");
  // The link target page is appended with its own ":" separator.
  Act(AppendLinkTargetPage, "[3]");
  EXPECT_EQ(gWebLineRecords->back(), "W80:X1:05:03");

  OpenWebRecord("W00:RE:01");
  for (const char* value : {"0", "100", "0.5"}) Act(AppendESliderValue, value);
  EXPECT_EQ(gWebLineRecords->back(), "W00:RE:01:0:100:0.5");
  // Row values accumulate across all four records, so opening a record does not clear them.
  EXPECT_EQ(*gWebRowValues, (std::vector<std::string>{"0a", "0c", "03", "0", "100", "0.5"}));
}

TEST_F(ValueConversion, FailingActionAppendsNothing) {
  OpenWebRecord("W00:S:");
  // Conversion fails before anything is appended, so both the record and the row values stay
  // unchanged.
  NMeldungen::CSyntaxError e = SyntaxErrorOf([] { Act(AppendElementId, "()"); });
  EXPECT_EQ(e.code, kExitWebValueUnknown);
  EXPECT_EQ(e.text, std::string(kUnknown) + " ><");
  EXPECT_EQ(gWebLineRecords->back(), "W00:S:");
  EXPECT_TRUE(gWebRowValues->empty());
}

}  // namespace
