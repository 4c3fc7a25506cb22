/*
 * Every keyword action hands a constant kind description to WriteElementRecord. That function sets
 * the page-variant and kind flags that the element's later graphics and label actions read. It
 * then takes the page's next element number, counts the kind's quota, opens the record and widens
 * the row. Each page variant shares the record code of its plain kind and differs from it in three
 * ways: the 0x80 mark on the number, no quota, and setting the page-variant flag. Frame, dframe
 * and line leave that flag as the previous element set it.
 */
#include "web/element_record_writers.h"

#include <string>

#include "core/catalog.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "web/web_records.h"
#include "web/web_state.h"

namespace {

// kKeep leaves gWebPageVariant unchanged; the other two values set it or clear it.
enum class EPageVariant { kClear, kSet, kKeep };
enum class EKind { kOther, kSlider, kESlider, kLink };

// One element kind: record code, whether its number carries 0x80, the
// quota word it is counted under (nullptr: not counted), the columns it
// takes, its effect on the page-variant flag, and which of the slider,
// eslider and link flags describes it.
struct SElementKind {
  // Codes ending in ":" are followed by the element id. Frame, dframe, none and line take no id in
  // the grammar, and their codes end without a colon.
  const char* code;
  // When true, the element number is written with 0x80 added.
  bool marked;
  // Key into gWebElementQuotas, decremented once for each element of this kind.
  const char* quota;
  // Columns added to gWebRowWidth; line adds none.
  unsigned width;
  EPageVariant pageVariant;
  EKind kind;
};

// clang-format off
constexpr SElementKind kButton    {":S:",  false, "button",   1, EPageVariant::kClear, EKind::kOther};
// Uses the same ":S:" code as button and is told apart only by the marked number.
constexpr SElementKind kPButton   {":S:",  true,  nullptr,    1, EPageVariant::kSet,   EKind::kOther};
constexpr SElementKind kMButton   {":T:",  false, "mbutton",  1, EPageVariant::kClear, EKind::kOther};
constexpr SElementKind kMPButton  {":T:",  true,  nullptr,    1, EPageVariant::kSet,   EKind::kOther};
constexpr SElementKind kShifter   {":DX:", false, "shifter",  2, EPageVariant::kClear, EKind::kOther};
constexpr SElementKind kPShifter  {":DX:", true,  nullptr,    2, EPageVariant::kSet,   EKind::kOther};
constexpr SElementKind kMShifter  {":EX:", false, "mshifter", 2, EPageVariant::kClear, EKind::kOther};
constexpr SElementKind kMPShifter {":EX:", true,  nullptr,    2, EPageVariant::kSet,   EKind::kOther};
constexpr SElementKind kSlider    {":R:",  false, "slider",   2, EPageVariant::kClear, EKind::kSlider};
constexpr SElementKind kPSlider   {":R:",  true,  nullptr,    2, EPageVariant::kSet,   EKind::kSlider};
constexpr SElementKind kESlider   {":RE:", false, "eslider",  2, EPageVariant::kClear, EKind::kESlider};
constexpr SElementKind kPESlider  {":RE:", true,  nullptr,    2, EPageVariant::kSet,   EKind::kESlider};
constexpr SElementKind kChart     {":C:",  false, "chart",    2, EPageVariant::kClear, EKind::kOther};
constexpr SElementKind kPChart    {":C:",  true,  nullptr,    2, EPageVariant::kSet,   EKind::kOther};
constexpr SElementKind kMChart    {":M:",  false, "mchart",   2, EPageVariant::kClear, EKind::kOther};
constexpr SElementKind kMPChart   {":M:",  true,  nullptr,    2, EPageVariant::kSet,   EKind::kOther};
// Link and plink are both marked, set the page-variant flag and set the link flag; only their
// codes differ.
constexpr SElementKind kLink      {":X2:", true,  nullptr,    1, EPageVariant::kSet,   EKind::kLink};
constexpr SElementKind kPLink     {":X1:", true,  nullptr,    1, EPageVariant::kSet,   EKind::kLink};
constexpr SElementKind kFrame     {":F1",  false, nullptr,    4, EPageVariant::kKeep,  EKind::kOther};
constexpr SElementKind kDFrame    {":F2",  false, nullptr,    4, EPageVariant::kKeep,  EKind::kOther};
// None and line are the only kinds that are both counted under a quota and marked.
constexpr SElementKind kNone      {":N",   true,  "none",     1, EPageVariant::kSet,   EKind::kOther};
constexpr SElementKind kLine      {":L",   true,  "line",     0, EPageVariant::kKeep,  EKind::kOther};
// clang-format on

constexpr unsigned kNumberMark = 0x80;

void WriteElementRecord(const SElementKind& element) {
  if (element.pageVariant != EPageVariant::kKeep) gWebPageVariant = element.pageVariant == EPageVariant::kSet;
  // The flags describe the element being written only, so that an element
  // never inherits the start-up code of an earlier one on its row.
  gWebSliderElement = element.kind == EKind::kSlider;
  gWebESliderElement = element.kind == EKind::kESlider;
  gWebLinkElement = element.kind == EKind::kLink;

  // The number is taken before the count moves on. With the count at 5, a pbutton gets 5 + 0x80
  // and opens "W85:S:".
  const unsigned position = static_cast<unsigned>(gWebElementCount);
  ++gWebElementCount;
  // The count has already advanced when this check throws. A quota of 1 lets the first element
  // through at 0 and rejects the second at -1.
  if (element.quota != nullptr && --(*gWebElementQuotas)[element.quota] < 0) {
    throw NMeldungen::CSyntaxError(
        gCatalog.TranslateWeb("Maximalanzahl Elemente bei Nutzung des eingebauten WebInterfaces \xFC"
                              "berschritten f\xFCr ") +
            element.quota,
        kExitWebTooManyElements);
  }
  // The record is opened only after the quota check passes.
  OpenWebRecord("W" + FormatWebHex2(element.marked ? position + kNumberMark : position) + element.code);
  gWebRowWidth += element.width;
}

}  // namespace

void WriteButtonRecord(const char*, const char*) { WriteElementRecord(kButton); }
void WritePButtonRecord(const char*, const char*) { WriteElementRecord(kPButton); }
void WriteMButtonRecord(const char*, const char*) { WriteElementRecord(kMButton); }
void WriteMPButtonRecord(const char*, const char*) { WriteElementRecord(kMPButton); }
void WriteShifterRecord(const char*, const char*) { WriteElementRecord(kShifter); }
void WritePShifterRecord(const char*, const char*) { WriteElementRecord(kPShifter); }
void WriteMShifterRecord(const char*, const char*) { WriteElementRecord(kMShifter); }
void WriteMPShifterRecord(const char*, const char*) { WriteElementRecord(kMPShifter); }
void WriteSliderRecord(const char*, const char*) { WriteElementRecord(kSlider); }
void WritePSliderRecord(const char*, const char*) { WriteElementRecord(kPSlider); }
void WriteESliderRecord(const char*, const char*) { WriteElementRecord(kESlider); }
void WritePESliderRecord(const char*, const char*) { WriteElementRecord(kPESlider); }
void WriteChartRecord(const char*, const char*) { WriteElementRecord(kChart); }
void WritePChartRecord(const char*, const char*) { WriteElementRecord(kPChart); }
void WriteMChartRecord(const char*, const char*) { WriteElementRecord(kMChart); }
void WriteMPChartRecord(const char*, const char*) { WriteElementRecord(kMPChart); }
void WriteLinkRecord(const char*, const char*) { WriteElementRecord(kLink); }

// The row values are cleared before the plink's id action runs, and that action is the first part
// to push a value.
void WritePLinkRecord(const char*, const char*) {
  // The plink label reads back exactly the values of plink's own parts.
  gWebRowValues->clear();
  WriteElementRecord(kPLink);
}

void WriteFrameRecord(const char*, const char*) { WriteElementRecord(kFrame); }
void WriteDFrameRecord(const char*, const char*) { WriteElementRecord(kDFrame); }
void WriteNoneRecord(const char*, const char*) { WriteElementRecord(kNone); }

void WriteLineRecord(const char*, const char*) {
  gWebLineOnly = 1;
  WriteElementRecord(kLine);
  // Line adds no width, so this check sees only the elements before it on the row. Any element
  // with width fails the statement with 56.
  if (gWebRowWidth != 0) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateWeb("Anweisung nur am Anfang der Zeile"),
                                   kExitWebStatementNotAtLineStart);
  }
}
