/*
 * Tests the value range checks. Each check takes a value text and a pair of limit texts, and
 * either returns quietly or throws a runtime error: code 16 when the value is above the upper
 * limit, 17 when it is below the lower. A table covers the integer, signed, unsigned, real and web
 * real checks, including inputs a check leaves unchecked. Further tests cover the message texts,
 * the console note printed at some verbose levels, and limits taken from the type suffix table.
 */
#include "parser/objects/value_range_checks.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "core/catalog.h"
#include "core/messages.h"
#include "core/settings.h"

namespace {

using Check = void (*)(const std::string&, const SValueLimits&);

// 0 when the check passes, else the code it throws.
int Outcome(Check check, const std::string& value, const SValueLimits& limits) {
  try {
    check(value, limits);
  } catch (const NMeldungen::CRuntimeError& e) {
    return e.code;
  }
  return 0;
}

// Limits are texts, as the checks receive them: two 8-bit ranges, the full unsigned 32-bit range
// and the 32-bit float range.
const SValueLimits kU08 = {"0", "255"};
const SValueLimits kS08 = {"-127", "127"};
const SValueLimits kU32 = {"0", "4294967295"};
const SValueLimits kF32 = {"-3.40282e+38", "3.40282e+38"};

}  // namespace

TEST(ValueRangeChecks, Outcomes) {
  struct Case {
    Check check;
    const char* name;
    const char* value;
    SValueLimits limits;
    int code;
  } cases[] = {
      {CheckValueRangeInteger, "int", "255", kU08, 0},
      {CheckValueRangeInteger, "int", "256", kU08, 16},
      {CheckValueRangeInteger, "int", "-1", kU08, 17},
      {CheckValueRangeInteger, "int", "0", kU08, 0},
      {CheckValueRangeInteger, "int", "+5", kU08, 0},
      {CheckValueRangeInteger, "int", "200u08", kU08, 0},
      {CheckValueRangeInteger, "int", "0x1F", kU08, 0},
      {CheckValueRangeInteger, "int", "12.5", kU08, 0},
      {CheckValueRangeInteger, "int", "", kU08, 0},
      {CheckValueRangeInteger, "int", " 300", kU08, 0},
      {CheckValueRangeInteger, "int", "300 ", kU08, 0},
      {CheckValueRangeInteger, "int", "-", kU08, 0},
      {CheckValueRangeInteger, "int", "2147483647", {"0", "2147483646"}, 16},
      {CheckValueRangeInteger, "int", "-2147483648", {"-2147483647", "0"}, 17},
      {CheckValueRangeInteger, "int", "2147483648", {"0", "1"}, 0},
      {CheckValueRangeInteger, "int", "3000000000", kU32, 0},  // limit not a 32-bit number
      {CheckValueRangeInteger, "int", "5", {"", "255"}, 0},
      {CheckValueRangeSigned, "signed", "256", kU08, 16},
      {CheckValueRangeSigned, "signed", "-1", kU08, 17},
      {CheckValueRangeSigned, "signed", "-5", kS08, 0},
      {CheckValueRangeSigned, "signed", "-128", kS08, 17},
      {CheckValueRangeSigned, "signed", "9223372036854775807", {"0", "9223372036854775806"}, 16},
      {CheckValueRangeSigned, "signed", "-9223372036854775808", {"-9223372036854775807", "0"}, 17},
      {CheckValueRangeSigned, "signed", "9223372036854775808", {"0", "1"}, 0},
      {CheckValueRangeUnsigned, "unsigned", "3000000000", kU32, 0},
      {CheckValueRangeUnsigned, "unsigned", "4294967296", kU32, 16},
      {CheckValueRangeUnsigned, "unsigned", "-5", {"0", "18446744073709551615"}, 0},
      {CheckValueRangeUnsigned, "unsigned", "+5", {"6", "7"}, 17},
      {CheckValueRangeUnsigned, "unsigned", "18446744073709551616", {"0", "1"}, 0},
      {CheckValueRangeUnsigned, "unsigned", "18446744073709551615", {"0", "18446744073709551614"}, 16},
      {CheckValueRangeReal, "real", "3.40282e+38", kF32, 0},
      {CheckValueRangeReal, "real", "3.40283e+38", kF32, 16},
      {CheckValueRangeReal, "real", "-3.5e38", kF32, 17},
      {CheckValueRangeReal, "real", "1e3", {"0", "999.5"}, 16},
      {CheckValueRangeReal, "real", ".5", {"0.6", "1"}, 17},
      {CheckValueRangeReal, "real", "1.", {"0", "1"}, 0},
      {CheckValueRangeReal, "real", "0x10", {"0", "1"}, 0},
      {CheckValueRangeReal, "real", "inf", {"0", "1"}, 0},
      {CheckValueRangeReal, "real", "1e99999", {"0", "1"}, 0},
      {CheckValueRangeReal, "real", " 2", {"0", "1"}, 0},
      {CheckValueRangeReal, "real", "2f32", {"0", "1"}, 0},
      {CheckWebValueRangeReal, "web", "3.40282e+38", kF32, 0},
      {CheckWebValueRangeReal, "web", "39.5", {"0", "39"}, 16},
      {CheckWebValueRangeReal, "web", "1e400", {"0", "1"}, 0},
  };
  // By the table, a value the check does not read as a plain number of its type gives 0 even when
  // out of range, e.g. " 300", "300 ", "2f32" or one past the parsing type's largest value; so
  // does an empty limit. Only the code is compared; the name and value label a failing case.
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(c.check, c.value, c.limits), c.code) << c.name << " " << c.value;
  }
}

TEST(ValueRangeChecks, MessagesAreTranslatedThroughTheTypesDictionary) {
  try {
    CheckValueRangeInteger("256", kU08);
    // FAIL() marks the test failed if the check returns, since 256 lies above the limit 255.
    FAIL();
  } catch (const NMeldungen::CRuntimeError& e) {
    EXPECT_EQ(e.text, "Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp");
  }
  try {
    CheckValueRangeReal("-1", kU08);
    FAIL();
  } catch (const NMeldungen::CRuntimeError& e) {
    // The real check sends -1 below the lower limit 0 to the too-small text, as the integer check
    // sends 256 to the too-large one.
    EXPECT_EQ(e.text, "Vorgabewert zu klein f\xFCr gegebenen Datentyp");
  }
}

TEST(ValueRangeChecks, UncheckedNoteFollowsTheVerboseLevel) {
  const std::string note = "\nVariablen mit passenden Datentyp. Bereich wird aber nicht gepr\xFC" "ft.\n";
  struct Case {
    int32_t verbose;
    const char* value;
    std::string out;
  } cases[] = {
      {3, "200u08", note}, {2, "200u08", ""}, {-1, "x", note}, {3, "200", ""},
  };
  // By the cases, the suffixed value prints the note at level 3 but not at 2, the unreadable x
  // prints it even at -1, and the plain 200 prints nothing at 3.
  for (const Case& c : cases) {
    gSettings.verbose = c.verbose;
    std::ostringstream out;
    // cout's buffer is swapped for the string stream around the call only, so just the check's
    // output is captured.
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    CheckValueRangeInteger(c.value, kU08);
    std::cout.rdbuf(old);
    EXPECT_EQ(out.str(), c.out) << c.verbose;
  }
  // Verbose is shared global settings state; resetting it keeps later tests off the last case's
  // level.
  gSettings.verbose = 0;
}

TEST(ValueRangeChecks, AgainstTheLimitsOfTypeSuffixes) {
  struct Case {
    Check check;
    const char* value;
    const char* suffix;
    int code;
  } cases[] = {
      {CheckValueRangeSigned, "127", "s08", 0},         {CheckValueRangeSigned, "-128", "s08", 17},
      {CheckValueRangeSigned, "65536", "u16", 16},      {CheckValueRangeUnsigned, "4294967295", "u32", 0},
      {CheckValueRangeSigned, "-2147483648", "s32", 17}, {CheckValueRangeInteger, "257", "u08", 16},
      {CheckValueRangeInteger, "2", "b01", 16},          {CheckValueRangeUnsigned, "18446744073709551615", "u64", 0},
      {CheckValueRangeReal, "670760.1", "f16", 16},      {CheckValueRangeReal, "-670760.0", "f16", 0},
  };
  for (const Case& c : cases) {
    // at throws std::out_of_range for a suffix missing from gTypeLimitsBySuffix. By the cases,
    // -128 against s08 gives 17, so that lower limit lies above -128; 2 against b01 gives 16.
    EXPECT_EQ(Outcome(c.check, c.value, gTypeLimitsBySuffix.at(c.suffix)), c.code) << c.value << c.suffix;
  }
}
