/*
 * Reads the [Performance] and [Location] sections of the section map into gSettings. Each reader
 * passes over filler lines, does nothing when its section is absent, and turns a bad line into an
 * application error that ends the run. Performance entries stay text after their range check,
 * while Location entries become doubles.
 */
#include "driver/performance_location_sections.h"

#include <sstream>
#include <string>

#include <boost/spirit/include/classic_core.hpp>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "core/settings.h"
#include "driver/section_line_forms.h"
#include "driver/section_map.h"
#include "parser/objects/value_range_checks.h"

namespace {

// Ranges of the first four entries, by position.
const SValueLimits kPerformanceLimits[] = {
    {"1", "50"},
    {"20", "4000"},
    {"1", "30"},
    {"32000", "500000"},
};

bool IsRealNumber(const std::string& line) {
  namespace sp = boost::spirit::classic;
  return sp::parse(line.c_str(), line.c_str() + line.size(), sp::real_p).full;
}

}  // namespace

void ReadSectionPerformance() {
  const SSectionRange* range = FindSection(kSectionPerformance);
  if (!range) return;
  std::vector<std::string>& list = gSettings.performance;
  list.clear();
  for (std::size_t i = 0; i < range->size(); ++i) {
    const std::string& line = (*range)[i];
    if (IsFillerLine(line)) continue;
    list.push_back(line);
    // Entries past the fourth are kept unchecked. Five or more entries then end the run with 77
    // below, but only after any range error among the first four.
    if (list.size() > sizeof kPerformanceLimits / sizeof kPerformanceLimits[0]) continue;
    try {
      // The list's size minus one is the entry's position, so the third kept line is checked
      // against 1 to 30.
      CheckValueRangeInteger(line, kPerformanceLimits[list.size() - 1]);
    } catch (const NMeldungen::CRuntimeError& e) {
      ApplicationError(e.code, gCatalog.TranslateDriver(" Sektion [Performance]: ") + e.text + ": >" + line + "<");
    }
  }
  if (list.size() < 3 || list.size() > 4) {
    ApplicationError(77, gCatalog.TranslateDriver("\n  Sektion [Performance] hat zu wenig oder zu viele Eintr\xE4ge"));
  }
  // This is appended after the count check, so the list always ends with four or five entries.
  list.push_back("95000");
}

void ReadSectionLocation() {
  const std::string context = " in [" + SectionName(kSectionLocation) + "]";
  const SSectionRange* range = FindSection(kSectionLocation);
  if (!range) return;
  int numbers = 0;
  for (std::size_t i = 0; i < range->size(); ++i) {
    const std::string& line = (*range)[i];
    if (IsFillerLine(line)) continue;
    // A number beyond the range of a double (1e400) fails the extraction,
    // which leaves the largest double behind: it is no number either.
    double value = 0;
    // Both tests must pass: the parse must take the whole line as a real number, so "1.5 " or
    // "1,5" fails, and the extraction then yields the value.
    if (!IsRealNumber(line) || !(std::istringstream(line) >> value)) {
      ApplicationError(38, gCatalog.TranslateDriver("Angabe einer Fliesskommazahl erwartert") + context + "\n in >" +
                               line + "<");
    }
    // The second number returns at once, so any lines after it are never read.
    if (numbers++ == 0) {
      gSettings.longitude = value;
    } else {
      gSettings.latitude = value;
      return;
    }
  }
  // A section with no number at all sets nothing and raises no error.
  if (numbers == 1) {
    ApplicationError(39, gCatalog.TranslateDriver("Angabe einer weiteren Fliesskommazahl erwartert") + context);
  }
}
