#include "web/chart_format.h"

#include <string>

#include "core/catalog.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "preproc/line_utilities.h"
#include "web/web_arguments.h"
#include "web/web_records.h"
#include "web/web_state.h"
#include "web/web_tables.h"
#include "web/web_value_conversion.h"

namespace {

// Size and mode share one field of two hex digits, one each.
constexpr unsigned kLargestFormatValue = 15;
constexpr unsigned kLargestStyleValue = 255;

// The value of a chart argument in hexadecimal; pushes the converted value
// onto the row first.
std::string ResolveChartArgument(std::string text, const WebNumberMap& table, unsigned largest) {
  gWebRowValues->push_back(ConvertWebIdValue(text));
  text = LowerCaseWebText(text);
  unsigned value = 0;
  if (!ResolveWebWordValue(text, table, value) || value > largest) {
    throw NMeldungen::CSyntaxError(
        gCatalog.TranslateWeb("Das Chart-Argument ist nicht vorhanden oder ung\xFCltig.") + " => >" + text + "<",
        kExitWebElementMissing);
  }
  return FormatWebHex(value);
}

}  // namespace

void AppendChartSize(const char* first, const char* last) {
  std::string text(first, last);
  TrimWhitespace(text);
  CurrentWebRecord() += ":" + ResolveChartArgument(text, *gWebChartSizes, kLargestFormatValue);
}

void AppendChartMode(const char* first, const char* last) {
  std::string& record = CurrentWebRecord();
  record += ResolveChartArgument(std::string(first, last), *gWebChartModes, kLargestFormatValue);
  // ":" + id, ":" + size digit, mode digit: the last three characters go in
  // front of the three before them.
  const std::string::size_type n = record.size();
  if (n >= 6) record = record.substr(0, n - 6) + record.substr(n - 3) + record.substr(n - 6, 3);
}

void AppendChartLineStyle(const char* first, const char* last) {
  CurrentWebRecord() += ":" + ResolveChartArgument(std::string(first, last), *gWebLineStyles, kLargestStyleValue);
}
