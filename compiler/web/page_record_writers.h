// The page-level record writers: page, group, page name, header, footer and
// design. They take no element number and add no row width. A group or page
// name over the label limit ends the run (application error 52).
#pragma once

// Opens "PGE:0x"; the page-number action completes it.
void WritePageRecord(const char* first, const char* last);
// Matched text "[$" + group + "$". Stores the page number of the page record
// in gWebPageNumberText; in the second pass inserts "GRP:" + group before the
// page record when the group differs from the last one written.
void WriteGroupRecord(const char* first, const char* last);
// Matched text "$" + name + "$]": appends ":" + name to the page record.
void AppendPageName(const char* first, const char* last);
// Open "HDR:0x" / "FTR:0x", mark the kind as seen for the run and make the
// row one that must hold nothing else.
void WriteHeaderRecord(const char* first, const char* last);
void WriteFooterRecord(const char* first, const char* last);
// Opens "DSN:"; the design-name action completes it.
void WriteDesignRecord(const char* first, const char* last);
