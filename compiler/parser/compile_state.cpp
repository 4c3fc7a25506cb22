#include "parser/compile_state.h"

int gCompilePhase = 0;
bool gCompilingOwnStatements = false;
int gMacroFunctionExpansions = 0;
int gMacroLineCount = 0;
