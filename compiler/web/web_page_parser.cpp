#include <iostream>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "preproc/line_utilities.h"
#include "web/web_grammar.h"
#include "web/web_records.h"
#include "web/web_server_section.h"
#include "web/web_state.h"

namespace {

constexpr int kWebSyntaxErrorCode = kExitLineDoesNotParse;
constexpr unsigned kMaxColumns = 10;

// One section line as the grammar sees it: without trailing white space (a
// line of white space only keeps its first character, which the skipper
// then takes), matched from its first character that is not white space.
struct SPreparedLine {
  std::string text;
  SWebLineMatch match;
  bool accepted() const { return match.full; }
  std::string rest() const { return std::string(match.stop, text.data() + text.size()); }
};

void ParsePrepared(const std::string& line, SPreparedLine& prepared) {
  size_t end = line.size();
  while (end > 1 && IsWhiteSpace(line[end - 1])) --end;
  prepared.text = line.substr(0, end);
  const char* first = prepared.text.data();
  const char* last = first + prepared.text.size();
  while (first != last && IsWhiteSpace(*first)) ++first;
  prepared.match = ParseWebLine(first, last);
}

// "Syntaxfehler [Webserver] in Zeile:[n] \n >line< in der Datei "file""
void PrintReportHead(const std::string& line, const SLineOrigin& origin) {
  std::cout << gCatalog.TranslateWeb("Syntaxfehler [Webserver] in Zeile:") << "[" << origin.line + 1 << "] \n >"
            << line << "<" << gCatalog.TranslateSyntax(" in der Datei \"") << origin.file << "\"";
}

// For a statement joined from several physical lines: the physical line in
// which `position` lies, when that is not the first.
void PrintContinuation(const PhysicalLineLengths& lengths, const SLineOrigin& origin, uint64_t position,
                       EPositionRule rule) {
  const SStatementSpot spot = LocateStatementPosition(lengths, origin, position, rule);
  if (spot.continued) {
    std::cout << std::endl
              << " " << gCatalog.TranslateSyntax("Anweisung erstreckt sich bis zur Zeile:") << " "
              << spot.lineNumber;
  }
}

[[noreturn]] void ReportUnparsedLine(const std::string& line, const SPreparedLine& prepared,
                                     const SLineOrigin& origin, const PhysicalLineLengths& lengths) {
  const std::string rest = prepared.rest();
  PrintReportHead(line, origin);
  PrintContinuation(lengths, origin, line.size() - rest.size(), EPositionRule::kAtOrPastLineEnd);
  std::cout << std::endl
            << " " << gCatalog.TranslateSyntax("G\xFCltig bis Spaltenposition:") << " {" << prepared.match.length
            << "} STOP--> " << rest << std::endl;
  std::cout << std::endl << "\n ID:" << kWebSyntaxErrorCode;
  ExitWithError(kWebSyntaxErrorCode);
}

// An action refused part of the line: exit code 4 whatever code it carries.
[[noreturn]] void ReportActionError(const std::string& line, const NMeldungen::CSyntaxError& error,
                                    const SLineOrigin& origin, const PhysicalLineLengths& lengths) {
  PrintReportHead(line, origin);
  std::cout << std::endl << "  " << error.text;
  PrintContinuation(lengths, origin, line.size(), EPositionRule::kPastLineEnd);
  std::cout << std::endl << "\n ID:" << kWebSyntaxErrorCode;
  ExitWithError(kWebSyntaxErrorCode);
}

// Parses one line of the page; reports and ends the run when an action
// throws a syntax error.
void ParsePageLine(const std::string& line, const SLineOrigin& origin, const PhysicalLineLengths& lengths,
                   SPreparedLine& prepared) {
  try {
    ParsePrepared(line, prepared);
  } catch (const NMeldungen::CSyntaxError& error) {
    ReportActionError(line, error, origin, lengths);
  }
}

// "if systemstart() then p1;p2;... endif", or the empty text without code.
std::string StartUpLine(const std::vector<std::string>& pieces) {
  if (pieces.empty()) return std::string();
  std::string line = "if systemstart() then ";
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i != 0) line += ";";
    line += pieces[i];
  }
  return line + " endif";
}

}  // namespace

int ParseWebServerPage(std::vector<std::string>& lines, std::vector<std::string>& records,
                       const std::vector<SLineOrigin>& origins, const PhysicalLineLengths& lengths, int firstLine) {
  const SLineOrigin unknownOrigin;  // a line without origin is still compiled
  auto originOf = [&](size_t k) -> const SLineOrigin& {
    const int64_t index = static_cast<int64_t>(firstLine) + static_cast<int64_t>(k);
    return index >= 0 && static_cast<uint64_t>(index) < origins.size() ? origins[static_cast<size_t>(index)]
                                                                         : unknownOrigin;
  };
  SPreparedLine prepared;

  // Pass 1: checks every line and finds the widest row; its records and
  // code are dropped.
  gWebSecondPass = false;
  gWebCodeLines->clear();
  gWebElementCount = 0;
  gWebColumnCount = 2;
  for (size_t k = 0; k < lines.size(); ++k) {
    ParsePageLine(lines[k], originOf(k), lengths, prepared);
    if (!prepared.accepted()) ReportUnparsedLine(lines[k], prepared, originOf(k), lengths);
    if (gWebRowWidth > gWebColumnCount) gWebColumnCount = gWebRowWidth;
  }

  gWebCodeLines->clear();
  gWebSecondPass = true;
  gWebElementCount = 0;
  if (gWebColumnCount > kMaxColumns) {
    ApplicationError(kExitWebTooManyColumns,
                     gCatalog.TranslateWeb("Maximale Anzahl Spalten des WebInterfaces: 10 Spalten"));
  }

  // Pass 2: every row is padded to the final column count and the element
  // numbers are handed out again, so these records are the page's.
  for (size_t k = 0; k < lines.size(); ++k) {
    ParsePageLine(lines[k], originOf(k), lengths, prepared);
    if (prepared.accepted()) records.insert(records.end(), gWebLineRecords->begin(), gWebLineRecords->end());
  }

  if (gWebElementCount != 0) {
    records.push_back("LBR:0x" + FormatWebHex2(gWebColumnCount));
    if ((*gWebHeaderFooterSeen)["footer"] == 0) records.push_back("FTR:0x01");
    if ((*gWebHeaderFooterSeen)["header"] == 0) records.push_back("HDR:0x01");
  }

  lines.clear();
  if (!gWebFastInit) lines.push_back(StartUpLine(*gWebCodeLines));
  return 1;
}
