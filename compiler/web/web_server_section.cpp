/*
 * Splits a [WebServer] section into pages and hands each page to ParseWebServerPage.
 * CompileWebServerSection picks the mode: if any line is a page line, CompileWebServerPages cuts
 * the lines into slices that each begin at a page line, compiles them in order and collects each
 * slice's start-up line. Without a page line, the whole section is parsed as one page, and a
 * warning follows when that added records. Lines before the first page line are never compiled;
 * they are either passed over as blank or comment lines, or they end the run.
 */
#include "web/web_server_section.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "preproc/line_utilities.h"
#include "web/web_state.h"

namespace {

// Blanks and tabs, then "page" in any letter case ("pages" qualifies too).
bool IsWebPageLine(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  // All-blank lines give npos, and fewer than four characters after the blanks cannot hold the
  // word.
  if (i == std::string::npos || line.size() - i < 4) return false;
  for (const char c : {'p', 'a', 'g', 'e'}) {
    // The bounds check above guarantees the four post-increment reads stay inside the line.
    if (std::tolower(static_cast<unsigned char>(line[i++])) != c) return false;
  }
  return true;
}

// A line before the first page line that holds nothing to compile: white
// space only, a "//" comment, or one block comment that ends the line.
bool IsNonElementLine(const std::string& line) {
  std::string rest = line;
  TrimWhitespace(rest);
  if (rest.empty() || IsLineComment(rest)) return true;
  return rest.size() >= 4 && rest.compare(0, 2, "/*") == 0 && rest.find("*/", 2) == rest.size() - 2;
}

[[noreturn]] void RefuseLineBeforeFirstPage(const std::string& line, const std::vector<SLineOrigin>& origins) {
  // The file named in the message is always the first origin's, blank when there are no origins.
  const std::string file = origins.empty() ? std::string() : origins.front().file.str();
  ApplicationError(kExitWebBeforeFirstPage,
                   "\n\n !! " +
                       gCatalog.TranslateWeb("Die Konfiguration der Webseite beginnt nach der ersten page-Defintion.\n"
                                             "    Folgendes Kommando bitte hinter die erste Page-Definition "
                                             "setzten:") +
                       "\n  >" + gCatalog.TranslateSyntax(" in der Datei \"") + file + "\"" + line + "<\n");
}

}  // namespace

int CompileWebServerSection(std::vector<std::string>& lines, std::vector<std::string>& records,
                            const std::vector<SLineOrigin>& origins, const PhysicalLineLengths& lengths,
                            int firstLine) {
  // One page line anywhere switches the whole section to page mode.
  if (std::any_of(lines.begin(), lines.end(), IsWebPageLine)) {
    return CompileWebServerPages(lines, records, origins, lengths, firstLine);
  }
  // Only records added by this call trigger the warning; records already in the list do not.
  const size_t recordsBefore = records.size();
  ParseWebServerPage(lines, records, origins, lengths, firstLine);
  if (records.size() > recordsBefore) {
    std::cout << std::endl
              << " !! ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !!  ** !! "
              << std::endl
              << " !"
              << gCatalog.TranslateWeb("Warnung: Nutzung des \xE4lteren Webservermodul 1.0 - keine Seite (page) "
                                       "definiert.")
              << std::endl;
  }
  return 1;
}

int CompileWebServerPages(std::vector<std::string>& lines, std::vector<std::string>& records,
                          const std::vector<SLineOrigin>& origins, const PhysicalLineLengths& lengths,
                          int firstLine) {
  std::vector<std::string> startUpLines;
  auto compileSlice = [&](size_t begin, size_t end) {
    std::vector<std::string> page(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                  lines.begin() + static_cast<std::ptrdiff_t>(end));
    // Offsetting firstLine by the slice start keeps the origin lookups inside ParseWebServerPage
    // aligned with the section's lines.
    ParseWebServerPage(page, records, origins, lengths, firstLine + static_cast<int>(begin));
    // page now holds at most the page's start-up line; a page without code still contributes an
    // empty text, keeping one entry per page.
    if (!gWebFastInit && !page.empty()) startUpLines.push_back(page.front());
  };

  size_t pageStart = 0;
  bool pageSeen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsWebPageLine(lines[i])) {
      // A new page line closes the previous slice just before it, so each slice runs from one page
      // line up to the next.
      if (pageSeen) compileSlice(pageStart, i);
      pageStart = i;
      pageSeen = true;
    } else if (!pageSeen) {
      // The first line must be empty or a "//" comment; after it, blank
      // lines and comments may stand before the first page too.
      const bool refused = i == 0 ? !lines[i].empty() && !IsLineComment(lines[i]) : !IsNonElementLine(lines[i]);
      if (refused) RefuseLineBeforeFirstPage(lines[i], origins);
    }
  }
  // The last page runs to the section's end.
  if (pageSeen) compileSlice(pageStart, lines.size());
  // The section's lines are replaced wholesale; nothing but start-up lines remains.
  lines = startUpLines;
  return 1;
}
