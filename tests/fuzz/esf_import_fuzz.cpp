// Fuzz harness: the import of the ETS group-address export over arbitrary
// export lines, and the compile of the statements it queues, as main runs
// them.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/ets_export_import.h"
#include "fuzz_support.h"
#include "language/predefined_constants.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/objects/imported_addresses.h"
#include "parser/symbol_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = fuzz_support::SplitLines(data, size);
  ClearSymbolTables();
  gImportDefinitions->clear();
  const int savedPhase = gCompilePhase;
  gCompilePhase = kPhaseImport;
  ProgramObjectVector objects;
  AddressTableRows rows;
  fuzz_support::RunGuarded([&] {
    ImportEsfExport(lines, objects, rows);
    CompileStatementList(*gImportDefinitions, objects);
  });
  gCompilePhase = savedPhase;
  ClearSymbolTables();
  gImportDefinitions->clear();
  fuzz_support::DeleteObjects(objects);
  return 0;
}
