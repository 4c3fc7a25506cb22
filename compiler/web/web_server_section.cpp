#include "web/web_server_section.h"

#include <algorithm>

#include "driver/catalog.h"
#include "driver/error_exits.h"
#include "preproc/line_utilities.h"

namespace {

// A line that yields neither records nor code: white space only, a line
// comment, or one block comment that ends the line.
bool IsEmptyWebLine(const std::string& line) {
  auto first = std::find_if(line.begin(), line.end(), [](char c) { return !IsWhiteSpace(c); });
  std::string rest(first, line.end());
  TrimWhitespace(rest);
  if (rest.empty() || rest.compare(0, 2, "//") == 0) return true;
  if (rest.compare(0, 2, "/*") != 0) return false;
  return rest.find("*/", 2) == rest.size() - 2 && rest.size() >= 4;
}

}  // namespace

int CompileWebServerSection(std::vector<std::string>& lines, std::vector<std::string>& /*records*/,
                            const std::vector<SLineOrigin>& /*origins*/, const PhysicalLineLengths& /*lengths*/,
                            int /*firstLine*/) {
  // Pages and web elements cannot be compiled yet: a section that holds any
  // ends the run instead of leaving the web interface out unnoticed.
  if (!std::all_of(lines.begin(), lines.end(), IsEmptyWebLine)) {
    ApplicationError(kExitLineDoesNotParse,
                     gCatalog.TranslateWeb("Die Sektion [WebServer] kann von dieser Version noch nicht \xFC"
                                           "bersetzt werden."));
  }
  // Without pages the section is one page of no elements: no records, and
  // one empty start-up statement.
  lines.assign(1, std::string());
  return 1;
}
