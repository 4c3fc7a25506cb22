/*
 * Compiles the program section one line at a time. For each non-empty line it first sets the
 * shared compile-position globals, then parses the line with ParseStatementLine and hands the tree
 * to CompileParseTree. A line the grammar does not take whole is printed with its source position
 * and ends the process. So does any syntax error, runtime error or warning thrown while compiling,
 * so the loop never goes on after an error. A line with a negative origin comes from the macro
 * expansion and is reported through the expansion log rather than a file line.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "parser/compile_drivers.h"
#include "parser/objects/imported_addresses.h"
#include "preproc/macro_expansion_log.h"

// Overwritten for each non-empty line, so after the loop they hold the position of the last
// compiled line.
int gCompileLine = 0;
bool gCompileLineIsExpanded = false;
std::string gCompileFile;
int gCompileStatementIndex = 0;

namespace {

// Both the printed ID and the exit code of a line that does not parse whole.
constexpr int kSyntaxErrorCode = 4;

std::string InTheFile(const SLineOrigin& origin) {
  return gCatalog.TranslateSyntax(" in der Datei \"") + origin.file + "\"";
}

// The report of a line the grammar did not take whole; ends the process.
[[noreturn]] void ReportUnparsedLine(const std::string& line, const ParseResult& parsed, const SLineOrigin& origin,
                                     const PhysicalLineLengths& lengths) {
  // The text from the parser's stop to the end of the line, which no rule took.
  const std::string rest(parsed.stop);
  if (origin.line >= 0) {
    std::cout << std::endl
              << gCatalog.TranslateSyntax("Syntaxfehler in Zeile:") << "[" << origin.line + 1 << "] \n >" << line
              << "<" << InTheFile(origin);
    // Offset of the stop within the line. LocateStatementPosition turns it into a physical line
    // and column, because one statement may run over several physical lines.
    const uint64_t position = static_cast<uint64_t>(parsed.stop - line.c_str());
    SStatementSpot spot = LocateStatementPosition(lengths, origin, position, EPositionRule::kPastLineEnd);
    if (spot.continued) {
      std::cout << std::endl
                << " " << gCatalog.TranslateSyntax("Anweisung erstreckt sich bis zur Zeile:") << " "
                << spot.lineNumber << InTheFile(origin);
    }
    std::cout << std::endl
              << " " << gCatalog.TranslateSyntax("G\xFCltig bis Spaltenposition:") << " {" << spot.column
              << "} \n STOP Parser --> " << rest << std::endl;
  } else {
    // An expansion line has no file line of its own, so its entry in the macro expansion log is
    // printed instead.
    const std::string entry = GetMacroExpansionLogEntry(origin.line);
    std::cout << std::endl << gCatalog.TranslateSyntax("Syntaxfehler in ") << entry << InTheFile(origin);
    std::cout << std::endl
              << " " << gCatalog.TranslateSyntax("G\xFCltig bis Position:") << " {" << parsed.length
              << "} STOP--> " << rest << std::endl;
  }
  std::cout << std::endl << "\n ID:" << kSyntaxErrorCode;
  ExitWithError(kSyntaxErrorCode);
}

// The report of a message exception raised while compiling a line; ends the
// process with the exception's code.
template <typename Message>
[[noreturn]] void ReportMessage(const Message& message, bool isSyntaxError, const std::string& line,
                                const SLineOrigin& origin) {
  // Runtime errors and warnings share the runtime header; only a syntax error gets the syntax
  // header.
  const std::string header = gCatalog.TranslateSyntax(isSyntaxError ? "Syntaxfehler in Zeile:"
                                                                    : "Laufzeitfehler in Zeile:");
  if (origin.line >= 0) {
    std::cout << "\n " << header << "[" << origin.line + 1 << "] \n >" << line << "<" << InTheFile(origin);
  } else if (isSyntaxError) {
    std::cout << gCatalog.TranslateSyntax("Syntaxfehler in ") << GetMacroExpansionLogEntry(origin.line);
  } else {
    std::cout << std::endl << header << GetMacroExpansionLogEntry(origin.line) << InTheFile(origin);
  }
  std::cout << "\n  " << message.text << "  "
            << "\n ID:" << message.code;
  ExitWithError(message.code);
}

}  // namespace

void CompileProgramSection(const std::vector<std::string>& lines, std::size_t first, std::size_t end,
                           ProgramObjectVector& objects, const std::vector<SLineOrigin>& origins,
                           const PhysicalLineLengths& lengths) {
  // Clamped, so a too-large end stops at the list's end; with first at or past end the loop does
  // not run.
  end = std::min(end, lines.size());
  // Default origin for lines beyond the origins list.
  const SLineOrigin unknownOrigin;  // a line without origin is still compiled
  // A statement defines about one name: room for them at once instead of
  // rebuilding as the table grows.
  const size_t statements = end > first ? end - first : 0;
  gImportedAddresses->reserve(gImportedAddresses->size() + statements);
  for (size_t i = first; i < end; ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    const SLineOrigin& origin = i < origins.size() ? origins[i] : unknownOrigin;
    // Taken from the sign before std::abs drops it: line -7 gives 7 with the flag set.
    gCompileLineIsExpanded = origin.line < 0;
    gCompileLine = static_cast<int>(std::abs(static_cast<int64_t>(origin.line)));
    gCompileFile = origin.file;
    // A line of the [Macros] expansion is compiled at the line of its call.
    if (const SLineOrigin* call = origin.line < 0 ? FindMacroExpansionCallOrigin(origin.line) : nullptr) {
      gCompileLine = call->line;
      gCompileFile = call->file;
    }
    // Counted from first with empty lines included: first 5, i 8 gives 3.
    gCompileStatementIndex = static_cast<int>(i - first);
    try {
      ParseResult parsed = ParseStatementLine(line);
      // ReportUnparsedLine never returns, so CompileParseTree only sees full parses.
      if (!parsed.full) ReportUnparsedLine(line, parsed, origin, lengths);
      CompileParseTree(parsed, objects, line.c_str());
    } catch (const NMeldungen::CSyntaxError& e) {
      ReportMessage(e, true, line, origin);
    } catch (const NMeldungen::CRuntimeError& e) {
      ReportMessage(e, false, line, origin);
    } catch (const NMeldungen::CWarnung& w) {
      ReportMessage(w, false, line, origin);
    }
  }
}
