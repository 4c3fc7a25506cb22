// The element record writers: actions run on an element keyword, before the
// element's arguments. Each opens the element's record "W" + number + code,
// takes the next element number of the page, counts the kind's quota, widens
// the row and sets the flags that the element's later actions read. The
// matched keyword is not used. Failures throw NMeldungen::CSyntaxError.
#pragma once

void WriteButtonRecord(const char* first, const char* last);
void WritePButtonRecord(const char* first, const char* last);
void WriteMButtonRecord(const char* first, const char* last);
void WriteMPButtonRecord(const char* first, const char* last);
void WriteShifterRecord(const char* first, const char* last);
void WritePShifterRecord(const char* first, const char* last);
void WriteMShifterRecord(const char* first, const char* last);
void WriteMPShifterRecord(const char* first, const char* last);
void WriteSliderRecord(const char* first, const char* last);
void WritePSliderRecord(const char* first, const char* last);
void WriteESliderRecord(const char* first, const char* last);
void WritePESliderRecord(const char* first, const char* last);
void WriteChartRecord(const char* first, const char* last);
void WritePChartRecord(const char* first, const char* last);
void WriteMChartRecord(const char* first, const char* last);
// mpchart and picture.
void WriteMPChartRecord(const char* first, const char* last);
void WriteLinkRecord(const char* first, const char* last);
void WritePLinkRecord(const char* first, const char* last);
void WriteFrameRecord(const char* first, const char* last);
void WriteDFrameRecord(const char* first, const char* last);
void WriteNoneRecord(const char* first, const char* last);
// Must be the first element of its row (NMeldungen::CSyntaxError 56).
void WriteLineRecord(const char* first, const char* last);
