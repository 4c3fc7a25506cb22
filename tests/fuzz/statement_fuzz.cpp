// Fuzz harness: the statement grammar and the tree walker over arbitrary
// lines, compiled as the [Kelbox] section of a configuration.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/section_map.h"
#include "fuzz_support.h"
#include "language/predefined_constants.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/symbol_tables.h"

namespace {

void ClearTables() {
  gSectionMap.clear();
  gSectionStartLines.clear();
  gImportedAddresses->clear();
  gVariableTable->clear();
  gByteConstantTexts->clear();
  gFloatConstantTexts->clear();
  gConstantObjectsByName->clear();
  gImportDefinitions->clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines = {"[Kelbox]"};
  for (std::string& line : fuzz_support::SplitLines(data, size)) lines.push_back(std::move(line));
  std::vector<SLineOrigin> origins;
  PhysicalLineLengths lengths;
  for (size_t i = 0; i < lines.size(); ++i) {
    SLineOrigin origin;
    origin.line = static_cast<int32_t>(i);
    origin.file = "cfg.txt";
    origin.lengthIndex = static_cast<int32_t>(i);
    origin.lengthCount = 1;
    origins.push_back(origin);
    lengths.push_back(static_cast<uint32_t>(lines[i].size()));
  }
  ClearTables();
  const int savedPhase = gCompilePhase;
  gCompilePhase = kPhaseUserProgram;
  ProgramObjectVector objects;
  fuzz_support::RunGuarded([&] {
    SplitSections(lines);
    CompileProgramSection(lines, objects, origins, lengths);
  });
  gCompilePhase = savedPhase;
  ClearTables();
  fuzz_support::DeleteObjects(objects);
  return 0;
}
