// Web arguments written as numbers or as names of constants, resolved,
// range-checked and brought into record form. Every failure is
// NMeldungen::CSyntaxError 62 quoting the argument as written.
#pragma once

#include <string>

#include "language/data_types.h"

// Trims `text` and resolves a constant's name through the statement
// compiler's constant tables (`text` then holds the value). Integer kinds
// (u, s) give two or more lower-case hex digits, f the %g form with six
// significant digits; the value must lie in gWebValueRanges[kindKey].
std::string ConvertWebValue(std::string& text, const std::string& kindKey, EDataType dataType,
                            NEibHelfer::EBitLen bitLength);

// ConvertWebValue on a copy of `text`, kind "web" (0..39), u08.
std::string ConvertWebIdValue(const std::string& text);

// "(" n ")" of page: completes the page record with the number (1..100).
void AppendPageNumber(const char* first, const char* last);
// "[" n "]" of plink: appends ":" + target page (1..100).
void AppendLinkTargetPage(const char* first, const char* last);
// One of the three values of an eslider: appends ":" + the real value.
void AppendESliderValue(const char* first, const char* last);
