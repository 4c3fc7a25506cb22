// What the statement compiler is compiling at the moment: set by main and by
// the macro calls inside statements, read by the rule handlers.
#pragma once

// 3 predefined constants, 4 ETS import statements, 1 user program and
// everything after it, 2 inside a macro-function expansion; 0 before main.
extern int gCompilePhase;

enum ECompilePhase : int {
  kPhaseUserProgram = 1,
  kPhaseMacroFunction = 2,
  kPhasePredefined = 3,
  kPhaseImport = 4,
};

// True while CompileStatementList compiles statements that the compiler
// wrote itself (predefined constants, import and web code lines); false for
// the user's own statements.
extern bool gCompilingOwnStatements;

// Number of lines the [Macros] expansion inserted into the program section.
extern int gMacroLineCount;
