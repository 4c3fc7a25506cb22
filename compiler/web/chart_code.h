// The label list of chart and pchart and the chart's start-up code.
#pragma once

// Receives "[" labels "]": exactly four labels framed by dollar signs, each
// of at most 13 characters. Appends per label ":" + label padded to 15 +
// ":" + length as one hex digit to the chart's record and the padded label
// to the row values, then the start-up piece "webchart(" + id +
// ",0,$x1$c14,$x2$c14)". A label not framed or too long is
// NMeldungen::CSyntaxError 57, too few labels 55, too many 59.
void EmitChartCode(const char* first, const char* last);
