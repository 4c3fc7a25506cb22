/*
 * Defines the three border counts, each zero until set.
 */
#include "backend/object_block_counts.h"

int gObjectsAfterImport = 0;
int gObjectsAfterWebSection = 0;
int gObjectsAfterWebCode = 0;
