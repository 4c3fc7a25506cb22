/*
 * Opens the page, header, footer and design records. The group and page-name actions complete the
 * page record after the page-number action. The group action also stores the page number that
 * later start-up code reads.
 */
#include "web/page_record_writers.h"

#include <cstdlib>
#include <string>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "web/web_records.h"
#include "web/web_state.h"
#include "web/web_tables.h"

namespace {

void CheckNameLength(const std::string& text) {
  if (static_cast<int>(text.size()) > gWebTextLimits.at("label")) {
    ApplicationError(kExitWebTextTooLong,
                     gCatalog.TranslateWeb("Maximale L\xE4nge des eingebauten WebInterfaces: 31 Zeichen") + " :>" +
                         text + "<");
  }
}

// The page number of a page record "PGE:0x" + hh, in decimal.
std::string PageNumberOf(const std::string& record) {
  // strtoul with base 16 accepts the "0x" prefix, so "PGE:0x0c" gives "12". A record with no colon
  // gives "0".
  const std::size_t colon = record.find(':');
  const std::string digits = colon == std::string::npos ? std::string() : record.substr(colon + 1);
  return std::to_string(std::strtoul(digits.c_str(), nullptr, 16));
}

void WriteHeaderFooterRecord(const char* kind, const char* head) {
  (*gWebHeaderFooterSeen)[kind] = 1;
  OpenWebRecord(head);
  gWebLineOnly = 1;
}

}  // namespace

void WritePageRecord(const char*, const char*) { OpenWebRecord("PGE:0x"); }

void WriteGroupRecord(const char* first, const char* last) {
  const std::string matched(first, last);
  // "[$abc$" keeps "abc"; matched text under three characters gives an empty group.
  const std::string group = matched.size() < 3 ? std::string() : matched.substr(2, matched.size() - 3);
  *gWebPageNumberText = PageNumberOf(CurrentWebRecord());
  CheckNameLength(group);
  // This runs only in the second pass and only when the group changes. So a run of pages in one
  // group gets one "GRP:" entry, placed before the last line record.
  if (gWebSecondPass && group != *gWebLastGroup) {
    *gWebLastGroup = group;
    gWebLineRecords->insert(gWebLineRecords->end() - 1, "GRP:" + group);
  }
}

void AppendPageName(const char* first, const char* last) {
  const std::string matched(first, last);
  const std::string name = matched.size() < 3 ? std::string() : matched.substr(1, matched.size() - 3);
  CheckNameLength(name);
  CurrentWebRecord() += ":" + name;
}

void WriteHeaderRecord(const char*, const char*) { WriteHeaderFooterRecord("header", "HDR:0x"); }
void WriteFooterRecord(const char*, const char*) { WriteHeaderFooterRecord("footer", "FTR:0x"); }

void WriteDesignRecord(const char*, const char*) { OpenWebRecord("DSN:"); }
