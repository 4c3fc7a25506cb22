// The [size,mode] format of mchart, mpchart and picture and the line style
// of each mchart graph. Each argument is a word of its table or a number; it
// must also pass the element-id value conversion (62), and its value is
// written in hexadecimal. An argument that is neither a word nor a number
// fits for the record is NMeldungen::CSyntaxError 54.
#pragma once

// Trims the size and appends ":" + size (0..15).
void AppendChartSize(const char* first, const char* last);
// Appends the mode (0..15) and moves the format field before the element
// id: W00:M:05:0 + mode 2 becomes W00:M:02:05.
void AppendChartMode(const char* first, const char* last);
// Appends ":" + style (0..255).
void AppendChartLineStyle(const char* first, const char* last);
