/*
 * Compiles statement lines the compiler generated itself, with gCompilingOwnStatements set true
 * for the whole list. A line that does not parse whole, or that throws a syntax error, is an
 * internal error. Runtime errors and warnings are printed with their own text and code and end the
 * process. Unlike the program section, no position globals are set here.
 */
#include <iostream>

#include "core/error_exits.h"
#include "core/messages.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"

namespace {

constexpr int kGeneratedLineDoesNotParse = 119;
constexpr int kGeneratedLineSyntaxError = 120;

// Prints no source line, since a generated line has none to show.
template <typename Message>
[[noreturn]] void ReportGeneratedLineError(const Message& message) {
  std::cout << "\n  " << message.text << "  \n ID:" << message.code << std::flush;
  ExitWithError(message.code);
}

// Marks the statements compiled meanwhile as the compiler's own.
class COwnStatements {
 public:
  // Keeps the previous value so that a nested list restores it instead of resetting it to false.
  COwnStatements() : saved_(gCompilingOwnStatements) { gCompilingOwnStatements = true; }
  ~COwnStatements() { gCompilingOwnStatements = saved_; }
  COwnStatements(const COwnStatements&) = delete;
  COwnStatements& operator=(const COwnStatements&) = delete;

 private:
  bool saved_;
};

}  // namespace

bool CompileStatementList(const std::vector<std::string>& list, ProgramObjectVector& objects) {
  const COwnStatements own;
  for (const std::string& text : list) {
    try {
      ParseResult parsed = ParseStatementLine(text);
      if (!parsed.full) InternalError(kGeneratedLineDoesNotParse);
      CompileParseTree(parsed, objects, text.c_str());
    } catch (const NMeldungen::CSyntaxError&) {
      InternalError(kGeneratedLineSyntaxError);
    } catch (const NMeldungen::CRuntimeError& e) {
      ReportGeneratedLineError(e);
    } catch (const NMeldungen::CWarnung& w) {
      ReportGeneratedLineError(w);
    }
  }
  // Every failure ends the process, so reaching here means every line compiled.
  return true;
}
