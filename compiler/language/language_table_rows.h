// The fill steps of BuildLanguageTables, one per table file.
#pragma once

#include "language/language_tables.h"

void FillFunctionNames(SLanguageTables& tables);
void FillValueLimits(SLanguageTables& tables);
void FillKindSets(SLanguageTables& tables);
void FillArgumentRules(SLanguageTables& tables);
