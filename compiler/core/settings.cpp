#include "core/settings.h"

// gLineEnd is defined before gSettings in this unit, so it is built first and
// the settings constructor's assignment is what main sees.
std::string gLineEnd;
SSettings gSettings;

SSettings::SSettings()
    : assignmentTableFile("tmpAssign.txt"),
      macroOutFile("tmpMacroOut.txt"),
      macroFuncOutFile("tmpMacroFuncOut.txt") {
  gLineEnd = "\n";
  performance = {"20", "250", "15", "60000"};
}
