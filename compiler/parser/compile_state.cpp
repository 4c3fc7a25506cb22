/*
 * Storage for the compile-state globals, zero and false until set.
 */
#include "parser/compile_state.h"

int gCompilePhase = 0;
bool gCompilingOwnStatements = false;
int gMacroLineCount = 0;
