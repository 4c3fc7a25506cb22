// The signature table: per object kind its result rule, argument rule,
// signature list (result type first) and argument count.
#include "language/signature_table.h"

#include <cstdlib>

#include "core/error_exits.h"

namespace {

// Marks a kind that has no argument rule or no argument count.
constexpr int32_t kNone = 0x7fffffff;

// Rule values are EResultRule / EArgumentRule; the types are pairs
// "bit length/data type", result first.
struct SSignatureRow {
  int32_t kind;
  int32_t resultRule;
  int32_t argumentRule;
  int32_t count;
  const char* types;
};

const SSignatureRow kSignatureRows[] = {
    {16, 6, 1, -2, "0/0"},  // and, operator and
    {18, 10, 1, 2, "1/1"},  // operator ==
    {25, 12, 13, 1, "1/1 1/1"},  // if, if statement
    {26, 6, 1, -1, "0/0"},  // comobject, variable
    {6, 13, 13, 0, "0/0"},  // constant
    {15, 13, 13, 1, "0/0 0/0"},  // bus-message object
    {129, 12, 13, 2, "12/6 5/2 12/6"},  // readknx
    {51, 13, 13, 0, "0/0"},  // group address
    {14, 13, 13, 1, "0/0 0/0"},  // input
    {65533, 11, 13, 1, "5/2 0/0"},  // address
    {65532, 10, 13, 1, "5/2 0/0"},  // getaddress
    {44, 10, 13, 1, "256/0 0/0"},  // read
    {127, 12, 11, 2, "1/1 0/0 5/2"},  // readflash
    {126, 12, 11, 2, "1/1 0/0 5/2"},  // writeflash
    {128, 10, 13, 5, "12/6 0/0 4/2 4/2 4/2 4/2 4/2"},  // stringformat
    {46, 10, 1, 2, "256/0 0/0 0/0"},  // write
    {45, 10, 1, 2, "256/0 0/0 0/0"},  // writeresponse
    {134, 10, 13, kNone, "12/6 5/2"},  // gaimage
    {86, 10, 3, 3, "1/1 0/0 0/0 0/0"},  // hysteresis
    {31, 13, 11, -4, "4/2 5/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2 4/2"},  // eibtelegramm
    {49, 12, 13, 1, "256/0 1/1"},  // debug
    {92, 7, 13, 3, "0/0 12/6 0/0 5/2"},  // stringcast
    {124, 10, 12, 3, "1/1 12/6 0/0 5/2"},  // stringset
    {50, 12, 12, -1, "6/1 4/2 4/2"},  // scene
    {54, 12, 13, 2, "256/0 4/2 4/2"},  // storescene
    {149, 12, 12, -3, "1/1 4/2 4/2 1/1 0/0"},  // presetscene
    {48, 12, 12, 3, "5/2 5/2 0/0 4/2"},  // internal
    {79, 12, 12, 5, "1/1 1/1 10/2 10/2 1/1"},  // delay
    {136, 12, 12, 5, "1/1 1/1 10/2 10/2 1/1"},  // after
    {65530, 12, 12, 5, "1/1 1/1 10/2 10/2 1/1"},  // delayc
    {65529, 12, 12, 5, "1/1 1/1 10/2 10/2 1/1"},  // afterc
    {57, 12, 12, 3, "1/1 4/2 4/2 10/2"},  // cycle
    {56, 12, 13, 1, "1/1 0/0"},  // change
    {60, 12, 13, 1, "1/1 0/0"},  // event
    {150, 12, 13, 0, "12/6"},  // elog
    {151, 12, 13, 0, "5/2"},  // elognum
    {144, 12, 12, 7, "12/6 4/2 5/2 5/2 1/1 4/2 4/2 12/6"},  // readrawknx
    {137, 12, 13, 1, "1/1 0/0"},  // eventread
    {139, 12, 13, 1, "1/1 0/0"},  // eventwrite
    {138, 12, 13, 1, "1/1 0/0"},  // eventresponse
    {58, 12, 13, 1, "1/1 0/0"},  // internal
    {59, 10, 13, 1, "256/0 0/0"},  // internal
    {29, 6, 3, 1, "0/0"},  // unary operator -
    {65, 6, 3, 1, "0/0"},  // abs
    {89, 6, 15, 2, "0/0 0/0 0/0"},  // mod
    {90, 6, 2, 1, "0/0 0/0"},  // floor
    {91, 6, 2, 1, "0/0 0/0"},  // ceil
    {9, 12, 12, -2, "1/1 4/2 4/2 4/2 4/2"},  // wtime, htime, mtime, stime
    {10, 12, 12, -2, "1/1 4/2 4/2 4/2 4/2"},  // cwtime, chtime, cmtime, cstime
    {11, 12, 12, -2, "1/1 4/2 4/2 4/2"},  // date, month, day
    {106, 12, 12, 0, "4/2"},  // dayofweek
    {116, 12, 13, 1, "256/0 4/2"},  // changehour
    {61, 12, 1, 2, "256/0 0/0 0/0"},  // assignment
    {130, 10, 13, 0, "1/1"},  // startvpn
    {131, 10, 13, 0, "1/1"},  // stopvpn
    {132, 10, 13, 0, "1/1 12/6"},  // openvpnuser
    {133, 10, 13, 0, "1/1 12/6"},  // closevpnuser
    {13, 10, 13, 0, "1/1"},  // sun
    {8, 10, 13, 0, "1/1"},  // resetrs232
    {107, 10, 13, 0, "4/2"},  // sunrisehour
    {108, 10, 13, 0, "4/2"},  // sunriseminute
    {109, 10, 13, 0, "4/2"},  // sunsethour
    {110, 10, 13, 0, "4/2"},  // sunsetminute
    {27, 6, 13, 1, "0/0 0/0"},  // operator !
    {111, 12, 13, 1, "0/0 1/1"},  // sleep
    {30, 7, 13, 2, "0/0 0/0 0/0"},  // convert
    {52, 12, 12, 2, "7/4 7/4 7/4"},  // pow
    {53, 12, 12, 2, "7/4 7/4 7/4"},  // log
    {62, 12, 12, 1, "7/4 7/4"},  // sin
    {66, 12, 12, 1, "7/4 7/4"},  // exp
    {64, 10, 13, 0, "1/1"},  // systemstart
    {32, 12, 11, 2, "4/2 0/0 4/2"},  // extractuserdata
    {34, 10, 13, 0, "6/7"},  // settime
    {33, 12, 11, 1, "256/0 6/7"},  // gettime
    {36, 10, 13, 0, "6/8"},  // setdate
    {35, 12, 11, 1, "256/0 6/8"},  // getdate
    {37, 12, 11, 1, "256/0 10/9"},  // gettimedate
    {38, 10, 13, 0, "10/9"},  // settimedate
    {40, 6, 3, -2, "0/0"},  // min
    {74, 12, 11, 3, "12/6 12/6 5/2 5/2"},  // split
    {75, 12, 11, 3, "5/2 12/6 12/6 5/2"},  // find
    {87, 12, 11, 1, "5/2 12/6"},  // size
    {76, 12, 13, -2, "1/1 5/2 7/2 0/0 0/0"},  // readudp
    {77, 12, 13, -2, "256/0 5/2 7/2 0/0 0/0"},  // sendudp
    {141, 12, 13, 4, "256/0 5/2 7/2 12/6 5/2"},  // sendudparray
    {122, 12, 13, -1, "1/1 12/6 5/2"},  // readrs232
    {123, 10, 13, -1, "256/0 0/0"},  // sendrs232
    {114, 12, 13, 2, "4/2 5/2 7/2"},  // connecttcp
    {142, 12, 13, 1, "4/2 7/2"},  // ping
    {143, 12, kNone, 0, "7/2"},  // devicenr
    {115, 12, 13, 2, "4/2 5/2 7/2"},  // closetcp
    {112, 12, 13, -3, "1/1 5/2 7/2 0/0 0/0"},  // readtcp; its fourth and later arguments take any type
    {113, 12, 13, -3, "256/0 5/2 7/2 0/0 0/0"},  // sendtcp
    {140, 12, 13, 4, "256/0 5/2 7/2 12/6 5/2"},  // sendtcparray
    {85, 12, 13, 1, "7/2 7/2"},  // random
    {83, 12, 13, 1, "4/2 4/2"},  // webbutton, button
    {98, 12, 13, 2, "4/2 4/2 4/2"},  // pbutton
    {93, 12, 13, 2, "4/2 4/2 4/2"},  // mbutton
    {101, 12, 13, 3, "4/2 4/2 4/2 4/2"},  // mpbutton
    {96, 12, 13, 1, "4/2 4/2"},  // getslider
    {97, 12, 13, 4, "256/0 4/2 4/2 4/2 4/2"},  // setslider
    {104, 12, 13, 2, "4/2 4/2 4/2"},  // getpslider
    {105, 12, 13, 5, "256/0 4/2 4/2 4/2 4/2 4/2"},  // setpslider
    {145, 12, 13, 1, "7/4 4/2"},  // geteslider
    {146, 12, 13, 4, "256/0 4/2 7/4 4/2 4/2"},  // seteslider
    {147, 12, 13, 2, "7/4 4/2 4/2"},  // getpeslider
    {148, 12, 13, 5, "256/0 4/2 7/4 4/2 4/2 4/2"},  // setpeslider
    {84, 12, 13, -5, "256/0 4/2 0/0 4/2 4/2 4/2 4/2"},  // webdisplay, display
    {154, 12, 13, 5, "256/0 4/2 12/6 4/2 4/2 4/2"},  // plink
    {155, 12, 13, 5, "256/0 4/2 12/6 4/2 4/2 12/6"},  // link
    {156, 12, 13, 4, "256/0 4/2 12/6 4/2 12/6"},  // picture
    {99, 12, 13, -6, "256/0 4/2 0/0 4/2 4/2 4/2 4/2 4/2"},  // pdisplay
    {88, 12, 13, 4, "4/2 4/2 4/2 11/6 11/6"},  // webchart, chart
    {100, 12, 13, 5, "4/2 4/2 4/2 11/6 11/6 4/2"},  // pchart
    {94, 12, 13, 4, "4/2 4/2 5/4 5/4 4/2"},  // mchart
    {102, 12, 13, 5, "4/2 4/2 5/4 5/4 4/2 4/2"},  // mpchart
    {78, 12, 11, 1, "7/2 12/6"},  // resolve
    {125, 6, 13, 1, "0/0 0/0"},  // eval
    {82, 12, 11, 3, "4/2 12/6 12/6 12/6"},  // sendmail
    {135, 12, 11, 3, "4/2 12/6 12/6 12/6"},  // sendhtmlmail
    {81, 10, 13, 0, "7/4 0/0"},  // azimuth
    {80, 10, 13, 0, "7/4 0/0"},  // elevation
};

// Kinds that take the entry of a kind entered before, in this order; a
// rule other than kNone replaces the copied argument rule.
const struct {
  int32_t source;
  int32_t target;
  int32_t argumentRule;
} kCopyRows[] = {
    {16, 17, kNone},  // or
    {16, 73, kNone},  // xor
    {16, 24, 3},      // mult, operator *
    {24, 23, 4},      // add, operator +
    {24, 72, kNone},  // binary -
    {18, 28, kNone},  // !=
    {18, 19, 3},      // >
    {19, 20, kNone},  // >= =>
    {19, 21, kNone},  // <
    {19, 22, kNone},  // <= =<
    {25, 47, kNone},  // else
    {54, 55, kNone},  // callscene
    {106, 119, kNone},  // hour
    {106, 121, kNone},  // second
    {106, 120, kNone},  // minute
    {116, 117, kNone},  // changeminute
    {116, 118, kNone},  // changesecond
    {62, 69, kNone},  // asin
    {62, 63, kNone},  // cos
    {62, 70, kNone},  // acos
    {62, 68, kNone},  // sqrt
    {62, 67, kNone},  // tan
    {62, 71, kNone},  // atan
    {40, 41, kNone},  // max
    {40, 42, kNone},  // average
    {40, 43, kNone},  // div, division, operator /
};

// Reads "b/t b/t ..." into pairs.
TypeList ParseTypes(const char* text) {
  TypeList types;
  char* end = nullptr;
  for (const char* p = text; *p != '\0'; p = end) {
    STypeInfo type;
    type.bitLength = static_cast<int>(std::strtol(p, &end, 10));
    type.dataType = static_cast<int>(std::strtol(end + 1, &end, 10));
    types.push_back(type);
  }
  return types;
}

}  // namespace

CSignatureTable::CSignatureTable() {
  for (const SSignatureRow& row : kSignatureRows) {
    resultRule[row.kind] = row.resultRule;
    if (row.argumentRule != kNone) argumentRule[row.kind] = row.argumentRule;
    signature[row.kind] = ParseTypes(row.types);
    if (row.count != kNone) argumentCount[row.kind] = row.count;
  }
  for (const auto& row : kCopyRows) {
    CopyEntry(row.source, row.target);
    if (row.argumentRule != kNone) argumentRule[row.target] = row.argumentRule;
  }
}

void CSignatureTable::CopyEntry(int32_t source, int32_t target) {
  auto rule = resultRule.find(source);
  if (rule == resultRule.end()) InternalError(104);
  resultRule[target] = rule->second;
  argumentRule[target] = argumentRule[source];
  signature[target] = signature[source];
  argumentCount[target] = argumentCount[source];
}

const CSignatureTable& SignatureTableInstance() {
  // Built on first use and never destroyed, so that no static object of
  // another unit can see it unbuilt.
  static const CSignatureTable* const table = new CSignatureTable;
  return *table;
}

void InitTypeCheckModule() { SignatureTableInstance(); }

namespace {
[[maybe_unused]] const bool kSignatureTableBuilt = (InitTypeCheckModule(), true);
}
