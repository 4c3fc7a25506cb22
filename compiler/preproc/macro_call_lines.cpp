#include "preproc/macro_call_lines.h"

#include <algorithm>

#include "driver/catalog.h"
#include "driver/error_exits.h"
#include "preproc/macro_log_files.h"

namespace {

bool HoldsLetterOrDigit(const std::string& line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  });
}

}  // namespace

int ExpandMacroCallLines(const std::vector<std::string>& calls, std::vector<std::string>& expanded,
                         SLineOrigin /*origin*/) {
  // No macro library is loaded, so the macro table is empty and no call line
  // matches: a line that could be a call names an undefined macro.
  for (const std::string& call : calls) {
    if (HoldsLetterOrDigit(call)) {
      ApplicationError(kExitMacroNotDefined,
                       gCatalog.TranslateMacro("Makro nicht definiert") + ": \"" + call + "\"");
    }
  }
  WriteMacroOutFile(expanded);
  return 1;
}
