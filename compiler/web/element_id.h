// The element id of an element, header or footer record.
#pragma once

// Receives "(" id ")": appends the id (0..39, a number or the name of a
// constant) as two hex digits to the record being built and to the row
// values. A bad id is NMeldungen::CSyntaxError 62.
void AppendElementId(const char* first, const char* last);
