// Compiling statement lines in unit tests: empty symbol tables for every
// test, and lines compiled with their exceptions left to the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/grammar/grammar.h"
#include "parser/symbol_tables.h"

namespace statement_test {

class StatementTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearSymbolTables();
    gCompilePhase = kPhaseUserProgram;
    gSettings.verbose = 0;
    gCompileLineIsExpanded = false;
    gCompileStatementIndex = 0;
    gMacroLineCount = 0;
  }
  void TearDown() override {
    ClearSymbolTables();
    gCompilePhase = 0;
    gSettings.verbose = 0;
  }

  // Parses `line` whole and compiles it at top level.
  void Compile(const std::string& line) {
    ParseResult parsed = ParseStatementLine(line);
    ASSERT_TRUE(parsed.full) << line;
    CompileParseTree(parsed, objects);
  }

  SProgramObject* Symbol(const std::string& name) {
    auto it = gImportedAddresses.find(name);
    return it == gImportedAddresses.end() ? nullptr : it->second;
  }

  ProgramObjectVector objects;
};

// The code of the message exception `Message` that compiling `line` throws
// (0 when none), its text in `text`.
template <typename Message, typename Fixture>
int CodeThrown(Fixture& fixture, const std::string& line, std::string* text = nullptr) {
  try {
    fixture.Compile(line);
  } catch (const Message& m) {
    if (text != nullptr) *text = m.text;
    return m.code;
  }
  return 0;
}

}  // namespace statement_test
