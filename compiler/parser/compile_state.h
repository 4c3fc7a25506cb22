// The compile state that main sets between the phases and the statement
// compiler reads.
#pragma once

// What is being compiled: 3 the predefined constants, 4 the statements of
// the ETS import, 1 the user program and everything after it, 2 the lines of
// a macro call inside a statement. 0 before the first phase.
extern int gCompilePhase;
enum ECompilePhase : int {
  kPhaseUserProgram = 1,
  kPhaseMacroFunction = 2,
  kPhasePredefinedConstants = 3,
  kPhaseEtsImport = 4,
};

// Macro calls inside statements whose expansion is being compiled.
extern int gMacroFunctionExpansions;

// Lines that the [Macros] expansion inserted into the program section.
extern int gMacroLineCount;
