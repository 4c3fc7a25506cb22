// The sizes of the object list that main records while compiling: the
// borders of the imported block, of the program and web-server section and of
// the code generated for the web server. Read and changed by the optimiser.
#pragma once

extern int gObjectsAfterImport;
extern int gObjectsAfterWebSection;
extern int gObjectsAfterWebCode;
