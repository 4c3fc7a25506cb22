// Smallest and largest value of every type suffix of the language. The
// string suffixes are read by length only.
#include "language/language_table_rows.h"

namespace {

const struct {
  const char* suffix;
  const char* min;
  const char* max;
} kLimitRows[] = {
    {"%", "0", "100"},
    {"phy", "0", "1"},
    {"b01", "0", "1"},
    {"b02", "0", "3"},
    {"b04", "0", "15"},
    {"u08", "0", "255"},
    {"s08", "-127", "127"},
    {"u16", "0", "65535"},
    {"s16", "-32767", "32767"},
    {"u32", "0", "4294967295"},
    {"s32", "-2147483647", "2147483647"},
    {"u64", "0", "18446744073709551615"},
    {"s64", "-9223372036854775807", "9223372036854775807"},
    {"f16", "-670760.0", "670760.0"},
    {"f32", "-3.40282e+38", "3.40282e+38"},
    {"t24", "0", "1"},
    {"d24", "0", "1"},
    {"y64", "0", "1"},
    {"c14", "", "012345678901234"},
};

}  // namespace

void FillValueLimits(SLanguageTables& tables) {
  for (const auto& row : kLimitRows) tables.typeLimitsBySuffix[row.suffix] = SValueLimits{row.min, row.max};
  // A c1400 literal may hold up to 1400 bytes.
  tables.typeLimitsBySuffix["c1400"] = SValueLimits{"", std::string(1400, ' ')};
}
