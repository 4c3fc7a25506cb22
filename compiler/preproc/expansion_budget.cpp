/*
 * Keeps this run's count of expanded text and the translated message for passing its bound.
 */
#include "preproc/expansion_budget.h"

#include "core/catalog.h"

uint64_t gExpandedText = 0;

std::string ExpandedTextTooLargeMessage() {
  return gCatalog.TranslateMacro("Programm zu gro\xDF: #include-Dateien und Makros ergeben mehr als 64 MB Text");
}
