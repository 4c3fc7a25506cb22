#include "preproc/macro_expansion_log.h"

#include "core/error_exits.h"

std::vector<std::string> gMacroExpansionLog;
std::vector<SLineOrigin> gMacroExpansionCallOrigins;

std::string GetMacroExpansionLogEntry(int line) {
  long index = -static_cast<long>(line) - 1;
  if (index < 0 || static_cast<size_t>(index) >= gMacroExpansionLog.size()) InternalError(132);
  return gMacroExpansionLog[static_cast<size_t>(index)];
}

const SLineOrigin* FindMacroExpansionCallOrigin(int line) {
  const long index = -static_cast<long>(line) - 1;
  if (index < 0 || static_cast<size_t>(index) >= gMacroExpansionCallOrigins.size()) return nullptr;
  return &gMacroExpansionCallOrigins[static_cast<size_t>(index)];
}
