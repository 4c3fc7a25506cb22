// Fuzz harness: the [WebServer] grammar, its actions and the page driver over
// arbitrary section lines, then the compile of the start-up code lines that
// the section generates, as main runs it.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "parser/compile_drivers.h"
#include "parser/compile_state.h"
#include "parser/symbol_tables.h"
#include "web/web_server_section.h"
#include "web/web_state.h"

namespace {

// The constant tables as the predefined constants leave them for the web
// arguments: a few icon and chart names and PI.
void SeedConstants() {
  ClearSymbolTables();
  (*gByteConstantTexts)["INFO"] = "0";
  (*gByteConstantTexts)["UP"] = "2";
  (*gByteConstantTexts)["LIGHT"] = "6";
  (*gByteConstantTexts)["SINGLE"] = "0";
  (*gByteConstantTexts)["XY"] = "8";
  (*gByteConstantTexts)["LINE"] = "0";
  (*gFloatConstantTexts)["PI"] = "3.141592653590";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines = fuzz_support::SplitLines(data, size);
  std::vector<SLineOrigin> origins;
  PhysicalLineLengths lengths;
  fuzz_support::OneOriginPerLine(lines, origins, lengths);
  ResetWebServerState();
  SeedConstants();
  std::vector<std::string> records;
  const int savedPhase = gCompilePhase;
  gCompilePhase = kPhaseUserProgram;
  ProgramObjectVector objects;
  fuzz_support::RunGuarded([&] {
    CompileWebServerSection(lines, records, origins, lengths, 0);
    CompileStatementList(lines, objects);
  });
  gCompilePhase = savedPhase;
  ResetWebServerState();
  ClearSymbolTables();
  fuzz_support::DeleteObjects(objects);
  return 0;
}
