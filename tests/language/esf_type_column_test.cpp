/*
 * Checks two parsers against one table of ESF type texts: DataTypeFromEisText reads the EIS number
 * and BitLenFromSizeText the bracketed size, and each is expected to give 0 where the text does
 * not fit.
 */
#include "language/esf_type_column.h"

#include <gtest/gtest.h>

namespace {

TEST(EsfTypeColumn, ReadsDataTypeAndBitLength) {
  const struct {
    const char* text;
    EDataType type;
    NEibHelfer::EBitLen bitLength;
  } cases[] = {
      {"EIS 1 'x' (1 Bit)", 1, 1},
      {"EIS 5 'x' (2 Byte)", 4, 5},
      {"EIS 15 'x' (14 Byte)", 6, 11},
      {"EIS 13 'x' (8 Bit)", 5, 4},
      {"EIS 3 'Zeit' (3 Byte)", 7, 6},
      {"EIS 4 'Datum' (3 Byte)", 8, 6},
      {"EIS 10 'u16' (16 Bit)", 2, 5},
      {"  EIS   14  (8 bit)", 2, 4},
      {"Eis 1 'x' (1 Bit)", 0, 1},
      {"EIS1 (1 Bit)", 0, 1},
      {"EIS 16 'x' (1 Byte)", 0, 4},
      {"EIS", 0, 0},
      {"", 0, 0},
      {"x (1 BIT)", 0, 1},
      {"x (64 Bit)", 0, 10},
      {"x (112 bit)", 0, 11},
      {"x ( 1 Bit)", 0, 0},
      {"x (1  Bit)", 0, 0},
      {"x (2 Bits)", 0, 0},
      {"x (1400 Byte)", 0, 0},
      {"(1 Bit)", 0, 0},
      {"(1 Bit) (2 Bit)", 0, 0},
      {"x ((2 Byte))", 0, 5},
      {"EIS 5 'a (b)' (2 Byte)", 4, 0},
  };
  // Each text goes to both parsers. Spacing around EIS may vary, but "Eis", "EIS1", a padded or
  // plural size, a size with nothing before it, or two size groups all give 0.
  for (const auto& c : cases) {
    EXPECT_EQ(DataTypeFromEisText(c.text), c.type) << c.text;
    EXPECT_EQ(BitLenFromSizeText(c.text), c.bitLength) << c.text;
  }
}

}  // namespace
