// What the if statement checks and gathers over the statements of a branch
// once the branch is compiled.
#pragma once

#include "parser/objects/program_object.h"

// Built-in kinds the if statement looks for.
enum EBranchKind : int {
  kKindChange = 56,
  kKindEvent = 60,
  kKindDelay = 79,
  kKindEval = 125,
  kKindAfter = 136,
  kKindEventRead = 137,
  kKindEventResponse = 138,
  kKindEventWrite = 139,
  kKindAfterC = 65529,
  kKindDelayC = 65530,
};

// Refuses a branch statement (a dependent of the if object `branch`) that
// reads an after or delay result directly (NMeldungen::CSyntaxError 33,
// 46) or that depends on eval anywhere below it (75).
void CheckBranchStatements(const SProgramObject& branch);

// Makes every object of a slow kind (resolve, random, gaimage, sendmail,
// the TCP functions, the flash functions, ping) found in the branch
// statements' inputs a direct dependent of the if object.
void CollectBranchFunctions(SProgramObject* branch);

// Refuses an else branch whose condition (the inputs of the else object)
// depends on change or an event function: NMeldungen::CSyntaxError 49 with
// the function's name.
void CheckElseCondition(const SProgramObject& elseObject);
