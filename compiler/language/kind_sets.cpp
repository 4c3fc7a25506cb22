// The sets of object kinds that decide how a built-in's object is linked
// into the program graph and where the optimiser places it.
#include "language/language_table_rows.h"

void FillKindSets(SLanguageTables& tables) {
  tables.eventFunctionSet = {9,   10,  11,  31,  56,  57,  76,  79,  83,    93,    96,    98,    101,
                             104, 114, 115, 124, 136, 145, 147, 150, 151, 65529, 65530, 65532, 65533};
  tables.actionFunctionSet = {8,   33,  35,  37,  44,  45,  46,  50,  54,  55,  77,  82,  84,
                              88,  94,  97,  99,  100, 102, 105, 112, 113, 122, 123, 126, 127,
                              129, 135, 140, 141, 143, 144, 146, 148, 149, 154, 155, 156};
  tables.telegramFunctionSet = {31};
  tables.addressKindSet = {6, 14, 15, 26, 51, 65532, 65533};
  tables.addressOfFunctionSet = {65532, 65533};
  tables.busFunctionSet = {31, 44, 45, 46, 50, 54, 55};
  tables.slowFunctionSet = {78, 82, 114, 126, 127, 135, 142};
  tables.flashWriteFunctionSet = {126};
}
