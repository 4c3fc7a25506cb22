// The icon list of shifter, pshifter, mshifter and mpshifter.
#pragma once

// Receives "[" icons "]": one to four icons, each an icon word or a number
// that also passes the element-id value conversion (62). Writes the icon
// count over the "X" of the record code, appends ":" + icon hh + ":1" for
// every icon but the display icon (the 1st of one, the 2nd of two or three,
// the 4th of four) and adds the display icon's start-up line, display or
// pdisplay, unless a link or plink is the current element. No icon is
// NMeldungen::CSyntaxError 55, more than four 59, an unknown icon 54.
void EmitShifterGraphicsCode(const char* first, const char* last);
