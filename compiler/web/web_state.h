// Working state of the [WebServer] section, shared by the grammar's actions
// and the page parser. The actions receive only the matched text; whatever
// else they need or produce lives here. Reset points: per line (ResetWebLine),
// per row (EndWebRow), per pass and page (the page parser), never (per run).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "language/static_table.h"

using WebTextList = std::vector<std::string>;
using WebCounterMap = std::map<std::string, int>;

namespace web_state_detail {
WebTextList& LineRecords();
WebTextList& RowValues();
WebTextList& CodeLines();
WebCounterMap& ElementQuotas();
WebCounterMap& HeaderFooterSeen();
std::string& PageNumberText();
std::string& LastGroup();
}  // namespace web_state_detail

// Records of the line being parsed; the last one is the record being built.
inline constexpr CStaticTable<WebTextList, &web_state_detail::LineRecords> gWebLineRecords{};
// Converted argument values of the row, in order.
inline constexpr CStaticTable<WebTextList, &web_state_detail::RowValues> gWebRowValues{};
// Generated code pieces of the page.
inline constexpr CStaticTable<WebTextList, &web_state_detail::CodeLines> gWebCodeLines{};
// Element kind word -> elements of that kind still allowed.
inline constexpr CStaticTable<WebCounterMap, &web_state_detail::ElementQuotas> gWebElementQuotas{};
// "header" / "footer" -> 1 once such a record was written in the run.
inline constexpr CStaticTable<WebCounterMap, &web_state_detail::HeaderFooterSeen> gWebHeaderFooterSeen{};
// Decimal number of the current page; "0" before the first page line.
inline constexpr CStaticTable<std::string, &web_state_detail::PageNumberText> gWebPageNumberText{};
// Group of the last group record written.
inline constexpr CStaticTable<std::string, &web_state_detail::LastGroup> gWebLastGroup{};

extern unsigned gWebRowWidth;       // columns taken by the row so far
extern int gWebLineOnly;            // the row holds a line, header or footer
extern bool gWebPageVariant;        // the element is addressed by id and page
extern bool gWebLinkElement;        // the element is a link or plink
extern bool gWebSliderElement;      // the element is a slider or pslider
extern bool gWebESliderElement;     // the element is an eslider or peslider
extern int gWebElementCount;        // element numbers handed out in this pass
extern unsigned gWebColumnCount;    // column count of the page
extern bool gWebSecondPass;         // the page parser is in its second pass
extern bool gWebFastInit;           // fastinit was seen: no more start-up lines

// Puts every table of the working state back to its start-up contents: the
// quotas at 40 per counted kind, no header or footer seen, page number "0",
// no last group, all lists empty, all flags and counters zero.
void ResetWebServerState();
