/*
 * Per-line and per-row actions on the web working state: ResetWebLine clears the row state before
 * each line is matched, and EndWebRow pads the finished row with filler records, then enforces the
 * trailing-character and element-count limits.
 */
#include "web/web_rows.h"

#include "core/catalog.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "web/web_records.h"
#include "web/web_state.h"

namespace {

constexpr int kElementsPerPage = 40;
constexpr unsigned kNumberMark = 0x80;

}  // namespace

void ResetWebLine() {
  gWebRowWidth = 0;
  gWebLineRecords->clear();
  gWebLinkElement = false;
  gWebRowValues->clear();
  gWebLineOnly = 0;
  gWebPageVariant = false;
  for (const char* kind : {"button", "line", "chart", "mchart", "shifter", "mshifter", "slider", "mbutton", "none"}) {
    (*gWebElementQuotas)[kind] = 255;
  }
}

void EndWebRow(const char* /*first*/, const char* /*last*/) {
  gWebSliderElement = false;
  gWebESliderElement = false;
  gWebPageVariant = false;
  gWebRowValues->clear();
  // Fillers take element numbers like elements; a row without elements
  // gets none.
  while (gWebRowWidth != 0 && gWebRowWidth < gWebColumnCount) {
    // A filler's number is the element count plus 0x80 in two hex digits; with three numbers
    // already handed out, the filler is W83:N.
    OpenWebRecord("W" + FormatWebHex2(static_cast<unsigned>(gWebElementCount) + kNumberMark) + ":N");
    ++gWebElementCount;
    ++gWebRowWidth;
  }
  if (gWebLineOnly != 0 && gWebRowWidth != 0) {
    throw NMeldungen::CSyntaxError(
        gCatalog.TranslateWeb("Keine weiteren Zeichen/Anweisungen erlaubt (Leerzeichen beachten)."),
        kExitWebTrailingCharacters);
  }
  // Fillers were counted just above, so padding alone can push a page past 40.
  if (gWebElementCount > kElementsPerPage) {
    throw NMeldungen::CSyntaxError(
        gCatalog.TranslateWeb("Maximal 40 Elemente bei Nutzung des eingebauten WebInterfaces m\xF6glich"),
        kExitWebTooManyElements);
  }
}
