// The icon of a button, slider, eslider, link or plink and the start-up
// code that shows it.
#pragma once

// Receives "[" icon [, ignored] "]": the icon is an icon word or a number
// that also passes the element-id value conversion (62). Pushes the
// converted icon onto the row values and adds the element's start-up piece:
// display / pdisplay for buttons, setslider / setpslider for sliders, none
// for esliders, links and plinks. No argument is NMeldungen::CSyntaxError
// 55, an unknown icon 54, more than two arguments 59 (after the piece).
void EmitElementGraphicsCode(const char* first, const char* last);
