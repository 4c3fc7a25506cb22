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

// Empties the section map, the section start lines and the symbol tables, so that each input
// starts without entries that an earlier input left behind.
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
  // The header comes first, so the input lines form the [Kelbox] section unless they open another
  // section themselves.
  std::vector<std::string> lines = {"[Kelbox]"};
  for (std::string& line : fuzz_support::SplitLines(data, size)) lines.push_back(std::move(line));
  std::vector<SLineOrigin> origins;
  PhysicalLineLengths lengths;
  fuzz_support::OneOriginPerLine(lines, origins, lengths);
  ClearTables();
  // The compile phase is global: it is set to the user program phase for this run only and
  // restored afterwards.
  const int savedPhase = gCompilePhase;
  gCompilePhase = kPhaseUserProgram;
  ProgramObjectVector objects;
  fuzz_support::RunGuarded([&] {
    SplitSections(lines);
    // When no Kelbox section is found, nothing is compiled.
    if (const SSectionRange* section = FindSection(kSectionKelbox))
      CompileProgramSection(lines, section->first, section->end, objects, origins, lengths);
  });
  gCompilePhase = savedPhase;
  ClearTables();
  // Objects compiled before a guarded failure are deleted too.
  fuzz_support::DeleteObjects(objects);
  return 0;
}
