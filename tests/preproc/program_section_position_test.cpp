// The positions that the program-section report takes from the
// preprocessor's origins and physical line lengths.
#include <gtest/gtest.h>

#include <map>

#include "core/error_exits.h"
#include "core/settings.h"
#include "driver/section_map.h"
#include "parser/compile_drivers.h"
#include "preproc/preprocessor.h"

namespace {

// Carries an exit status out of the code under test as an exception, so a compile that ends the
// process returns to the test instead.
struct SProcessEnded {
  int status;
};

// CompileFailing installs this as the exit hook; it throws rather than returns, which keeps the
// hook's noreturn contract.
[[noreturn]] void ThrowOnExit(int status) { throw SProcessEnded{status}; }

// Preprocesses k.txt (with the other files from memory), splits it and
// compiles its program section, which must fail; gives the output.
std::string CompileFailing(const std::map<std::string, std::string>& files) {
  // Serves includes from the map, and a path that is not in it reads as missing; the lambda holds
  // the map by reference, so the reader is removed again before returning.
  SetPreprocessorFileReader([&files](const std::string& path, std::string& content) {
    auto found = files.find(path);
    if (found == files.end()) return false;
    content = found->second;
    return true;
  });
  SetExitHook(&ThrowOnExit);
  gSettings.programName = "Kelcomp";
  std::vector<std::string> lines;
  std::vector<SLineOrigin> origins;
  PhysicalLineLengths lengths;
  // Fills one origin per stored line and the physical line lengths, from which the compiler
  // reports file lines and columns.
  PreprocessFile(lines, "k.txt", origins, lengths, kPreprocessConfiguration);
  SplitSections(lines);
  ProgramObjectVector objects;
  testing::internal::CaptureStdout();
  int status = 0;
  try {
    // Without a Kelbox section nothing compiles, status stays 0 and the check below fails.
    if (const SSectionRange* section = FindSection(kSectionKelbox))
      CompileProgramSection(lines, section->first, section->end, objects, origins, lengths);
  } catch (const SProcessEnded& ended) {
    status = ended.status;
  }
  std::string output = testing::internal::GetCapturedStdout();
  // Removes the reader, the hook and the sections so later tests do not see this test's state.
  SetPreprocessorFileReader(nullptr);
  SetExitHook(nullptr);
  gSectionMap.clear();
  // Every case must end through the exit hook with status 4; a compile that returns normally
  // leaves 0.
  EXPECT_EQ(status, 4);
  return output;
}

TEST(ProgramSectionPosition, JoinedStatementAfterAnIncludeNamesItsOwnLastLine) {
  std::string output = CompileFailing({
      {"k.txt", "[Kelbox]\n#include ten.txt\n// c\n// d\nx = 1 + \\\\\n2 + \\\\\n3 3\n"},
      {"ten.txt", "// 1\n// 2\n// 3\n// 4\n// 5\n// 6\n// 7\n// 8\n// 9\n// 10"},
  });
  EXPECT_NE(output.find("Syntaxfehler in Zeile:[5] \n >x = 1 + 2 + 3 3< in der Datei \"k.txt\""),
            std::string::npos)
      << output;
  // Only a statement spread over several physical lines reports where it ends.
  EXPECT_NE(output.find("\n Anweisung erstreckt sich bis zur Zeile: 7 in der Datei \"k.txt\""),
            std::string::npos)
      << output;
  // Position 14 of the statement: 8 + 4 characters come from lines 5 and 6.
  EXPECT_NE(output.find("G\xFCltig bis Spaltenposition: {2} \n STOP Parser --> 3\n"), std::string::npos) << output;
}

TEST(ProgramSectionPosition, LineOfAnIncludedFile) {
  std::string output = CompileFailing({
      {"k.txt", "// first\n[Kelbox]\n#include lib.txt\n"},
      {"lib.txt", "// one\n\n(("},
  });
  EXPECT_NE(output.find("Syntaxfehler in Zeile:[3] \n >((< in der Datei \"lib.txt\""), std::string::npos)
      << output;
  // A one-line statement gets no end-line report.
  EXPECT_EQ(output.find("Anweisung erstreckt"), std::string::npos) << output;
}

}  // namespace
