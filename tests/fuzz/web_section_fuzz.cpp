// Fuzz harness: the [WebServer] grammar, its actions and the page driver over
// arbitrary section lines.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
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
  for (size_t i = 0; i < lines.size(); ++i) {
    SLineOrigin origin;
    origin.line = static_cast<int32_t>(i);
    origin.file = "cfg.txt";
    origin.lengthIndex = static_cast<int32_t>(i);
    origin.lengthCount = 1;
    origins.push_back(origin);
    lengths.push_back(static_cast<uint32_t>(lines[i].size()));
  }
  ResetWebServerState();
  SeedConstants();
  std::vector<std::string> records;
  fuzz_support::RunGuarded([&] { CompileWebServerSection(lines, records, origins, lengths, 0); });
  ResetWebServerState();
  ClearSymbolTables();
  return 0;
}
