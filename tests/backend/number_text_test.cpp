/*
 * Checks Hex4 and Dec5. Values are padded with leading zeros to four lower-case hex digits or five
 * decimal digits, and wider values print all of their digits without padding.
 */
#include "backend/number_text.h"

#include <gtest/gtest.h>

TEST(NumberText, Hex4PadsToFourLowerCaseDigitsAndGrowsBeyond) {
  const struct {
    unsigned long value;
    const char* text;
  } cases[] = {{0, "0000"},         {0x2a, "002a"},       {0xabc, "0abc"},
               {0xffff, "ffff"},    {0x10000, "10000"},   {0xdeadbeef, "deadbeef"},
               {~0ul, "ffffffffffffffff"}};
  // Each value is streamed into the failure message, so a failing case names the number that
  // broke.
  for (const auto& c : cases) EXPECT_EQ(Hex4(c.value), c.text) << c.value;
}

TEST(NumberText, Dec5PadsToFiveDigitsAndGrowsBeyond) {
  const struct {
    unsigned value;
    const char* text;
  } cases[] = {{0, "00000"}, {7, "00007"}, {2563, "02563"}, {99999, "99999"}, {100000, "100000"},
               {4294967295u, "4294967295"}};
  for (const auto& c : cases) EXPECT_EQ(Dec5(c.value), c.text) << c.value;
}
