// The frame of one row of a web page: the reset before each line is matched
// and the end-of-row action that pads the row and checks it.
#pragma once

// Per-line reset: row width 0, no records, no row values, no line-only,
// page-variant or link flag, and the per-line quotas back at 255 (all
// counted kinds but eslider, which counts over the whole run).
void ResetWebLine();

// End of row (the range is not used): clears the slider, eslider and
// page-variant flags and the row values, pads a row that holds elements
// with fillers up to gWebColumnCount, then rejects a line, header or footer
// that shares its row (NMeldungen::CSyntaxError 58) and a page of more than
// 40 element numbers (53).
void EndWebRow(const char* first, const char* last);
