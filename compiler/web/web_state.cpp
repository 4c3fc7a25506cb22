/*
 * Storage behind the web working state: each table is a function-local static built on first use
 * and reached through the CStaticTable handles in the header, while the scalar flags and counters
 * are plain globals. ResetWebServerState returns all of them to their first-use contents, so a run
 * can start over.
 */
#include "web/web_state.h"

namespace {

// Counted kinds at start-up; every kind but eslider is raised to 255 at the
// start of each line, eslider counts down over the whole run.
WebCounterMap InitialQuotas() {
  WebCounterMap quotas;
  for (const char* kind : {"button", "line", "chart", "mchart", "shifter", "mshifter", "slider", "eslider",
                           "mbutton", "none"}) {
    // Every counted kind, eslider included, starts at 40; ResetWebLine raises all kinds but
    // eslider to 255 at each line, so only eslider keeps this bound across lines.
    quotas[kind] = 40;
  }
  return quotas;
}

WebCounterMap InitialHeaderFooterSeen() { return {{"header", 0}, {"footer", 0}}; }

}  // namespace

namespace web_state_detail {

WebTextList& LineRecords() {
  static WebTextList records;
  return records;
}

WebTextList& RowValues() {
  static WebTextList values;
  return values;
}

WebTextList& CodeLines() {
  static WebTextList lines;
  return lines;
}

WebCounterMap& ElementQuotas() {
  static WebCounterMap quotas = InitialQuotas();
  return quotas;
}

WebCounterMap& HeaderFooterSeen() {
  static WebCounterMap seen = InitialHeaderFooterSeen();
  return seen;
}

std::string& PageNumberText() {
  static std::string text = "0";
  return text;
}

std::string& LastGroup() {
  static std::string group;
  return group;
}

}  // namespace web_state_detail

unsigned gWebRowWidth = 0;
int gWebLineOnly = 0;
bool gWebPageVariant = false;
bool gWebLinkElement = false;
bool gWebSliderElement = false;
bool gWebESliderElement = false;
int gWebElementCount = 0;
// The page parser sets this to 2 before its first pass, so a parsed page never has fewer than two
// columns.
unsigned gWebColumnCount = 0;
bool gWebSecondPass = false;
bool gWebFastInit = false;

void ResetWebServerState() {
  gWebLineRecords->clear();
  gWebRowValues->clear();
  gWebCodeLines->clear();
  *gWebElementQuotas = InitialQuotas();
  *gWebHeaderFooterSeen = InitialHeaderFooterSeen();
  *gWebPageNumberText = "0";
  gWebLastGroup->clear();
  gWebRowWidth = 0;
  gWebLineOnly = 0;
  gWebPageVariant = false;
  gWebLinkElement = false;
  gWebSliderElement = false;
  gWebESliderElement = false;
  gWebElementCount = 0;
  gWebColumnCount = 0;
  gWebSecondPass = false;
  gWebFastInit = false;
}
