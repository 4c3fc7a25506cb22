// Start-up code taken from an element's closing label: a button without
// icon and a plink. Both receive "$" label "$"; a label over 31 characters
// ends the run (application error 52).
#pragma once

// Button without icon: adds "display(" + id + ",$ $c14,0,1,0)" unless a
// link or plink is the current element, then appends ":" + label to the
// record and the label to the row values. An empty label is accepted.
void EmitDisplayCode(const char* first, const char* last);
// Plink: appends ":" + label and adds "pdisplay(" + id + ",$" + label +
// "$," + icon + ",1,1," + page + "," + target + ")" from the plink's row
// values. An empty label is NMeldungen::CSyntaxError 98.
void EmitPLinkDisplayCode(const char* first, const char* last);
