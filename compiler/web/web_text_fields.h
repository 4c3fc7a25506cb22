// The text actions of the [WebServer] section: each checks a text written
// between dollar signs against the limit of its kind, brings it into its
// record form, appends it as a field to the record being built and pushes it
// onto the row values. Texts over their limit end the run (application
// error 52); the other checks throw NMeldungen::CSyntaxError.
#pragma once

// ":" + label (1 to 31 characters; empty: 98).
void AppendElementLabel(const char* first, const char* last);
// ":" + label padded to 31 + ":" + length hh.
void AppendSliderLabel(const char* first, const char* last);
// ":" + item padded to 31 + ":" + length hh.
void AppendListItemLabel(const char* first, const char* last);
// ":" + unit padded to 2.
void AppendSliderUnit(const char* first, const char* last);
// ":" + text; the limit of 255 counts the two dollar signs.
void AppendLineLabel(const char* first, const char* last);
// ":" + URL padded to 2047; the dollar signs are dropped when present.
void AppendLinkText(const char* first, const char* last);
// ":" + text of at most 2047 characters; dollar signs dropped when present.
void AppendFreeText(const char* first, const char* last);
// ":" + label padded to 15 + ":" + length as one hex digit (16 or more: 74).
void AppendChartSeriesLabel(const char* first, const char* last);
// The design's code, with no separator (unknown design: 87).
void AppendDesignCode(const char* first, const char* last);
// fastinit: no page yields a start-up line from here on.
void SetFastInit(const char* first, const char* last);
