// Written forms allowed for the arguments of bus and event functions, and
// the arguments of web-element functions that must be constants.
#include "language/language_table_rows.h"

namespace {

// Grammar rule ids of an argument's parse-tree node.
constexpr int32_t kAnyForm = 0;
constexpr int32_t kIdentifier = 3;
constexpr int32_t kQuotedName = 4;
constexpr int32_t kCall = 5;
constexpr int32_t kUnary = 7;
constexpr int32_t kTypedAddress = 21;
constexpr int32_t kQuotedTypedName = 24;
constexpr int32_t kAddressCall = 36;

constexpr int32_t kEveryPosition = -1;
// Ends a list below; neither forms nor positions are negative.
constexpr int32_t kEnd = -1;

const struct {
  KindNumber kind;
  int32_t position;
  int32_t forms[7];  // ended by kEnd
} kArgumentRuleRows[] = {
    {46, 0, {kTypedAddress, kQuotedName, kQuotedTypedName, kAddressCall, kEnd}},
    {46, 1, {kAnyForm, kEnd}},
    {45, 0, {kTypedAddress, kQuotedName, kQuotedTypedName, kAddressCall, kEnd}},
    {45, 1, {kAnyForm, kEnd}},
    {55, 0, {kTypedAddress, kQuotedName, kQuotedTypedName, kAddressCall, kEnd}},
    {55, 1, {kAnyForm, kEnd}},
    {54, 0, {kTypedAddress, kQuotedName, kQuotedTypedName, kAddressCall, kEnd}},
    {54, 1, {kAnyForm, kEnd}},
    {44, kEveryPosition, {kTypedAddress, kUnary, kQuotedName, kQuotedTypedName, kAddressCall, kEnd}},
    {60, kEveryPosition, {kTypedAddress, kQuotedName, kUnary, kQuotedTypedName, kAddressCall, kCall, kEnd}},
    {137, kEveryPosition, {kTypedAddress, kQuotedName, kUnary, kQuotedTypedName, kAddressCall, kCall, kEnd}},
    {139, kEveryPosition, {kTypedAddress, kQuotedName, kUnary, kQuotedTypedName, kAddressCall, kCall, kEnd}},
    {138, kEveryPosition, {kTypedAddress, kQuotedName, kUnary, kQuotedTypedName, kAddressCall, kCall, kEnd}},
    {50, kEveryPosition, {kTypedAddress, kQuotedName, kQuotedTypedName, kIdentifier, kAddressCall, kEnd}},
};

const struct {
  KindNumber kind;
  int32_t positions[3];  // ended by kEnd
} kWebPositionRows[] = {
    {83, {0, kEnd}},      // button, webbutton
    {98, {0, 1, kEnd}},   // pbutton
    {93, {0, kEnd}},      // mbutton
    {101, {0, 2, kEnd}},  // mpbutton
    {96, {0, kEnd}},      // getslider
    {104, {0, 1, kEnd}},  // getpslider
    {145, {0, kEnd}},     // geteslider
    {147, {0, 1, kEnd}},  // getpeslider
    {154, {0, 3, kEnd}},  // plink
    {155, {0, 3, kEnd}},  // link
    {156, {0, 2, kEnd}},  // picture
};

}  // namespace

void FillArgumentRules(SLanguageTables& tables) {
  for (const auto& row : kArgumentRuleRows) {
    std::vector<int32_t>& forms = tables.argumentTypeRules[row.kind][row.position];
    for (const int32_t* form = row.forms; *form != kEnd; ++form) forms.push_back(*form);
  }
  for (const auto& row : kWebPositionRows) {
    std::vector<int32_t>& positions = tables.webArgumentPositions[row.kind];
    for (const int32_t* position = row.positions; *position != kEnd; ++position) positions.push_back(*position);
  }
}
