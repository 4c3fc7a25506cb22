// Fuzz harness: the import of the ETS group-address export over arbitrary
// export lines.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/ets_export_import.h"
#include "fuzz_support.h"
#include "language/predefined_constants.h"
#include "parser/imported_addresses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = fuzz_support::SplitLines(data, size);
  gImportedAddresses->clear();
  gImportDefinitions->clear();
  ProgramObjectVector objects;
  AddressTableRows rows;
  fuzz_support::RunGuarded([&] { ImportEsfExport(lines, objects, rows); });
  gImportedAddresses->clear();
  gImportDefinitions->clear();
  fuzz_support::DeleteObjects(objects);
  return 0;
}
