// The [WebServer] section: compiled page by page into web records and the
// start-up statements that feed the web elements.
#pragma once

#include <string>
#include <vector>

#include "preproc/source_position.h"

// Compiles the section `lines` (every line, comments included) into web
// records appended to `records` and replaces `lines` by the generated
// start-up statements. `firstLine` is the index in the configuration (and in
// `origins`) of the section's first line. A section without page lines is
// compiled as one page of the older page-less form, with a warning when it
// produced records. Returns 1; every error ends the run.
int CompileWebServerSection(std::vector<std::string>& lines, std::vector<std::string>& records,
                            const std::vector<SLineOrigin>& origins, const PhysicalLineLengths& lengths,
                            int firstLine);

// Page mode: every page line starts a page that runs up to the next one; the
// lines are replaced by one start-up line per page, in page order (none for
// pages from the one holding fastinit on). Element lines before the first
// page line end the run with code 79. Returns 1.
int CompileWebServerPages(std::vector<std::string>& lines, std::vector<std::string>& records,
                          const std::vector<SLineOrigin>& origins, const PhysicalLineLengths& lengths,
                          int firstLine);

// Compiles `lines` as one page in two passes (pass 1 checks the lines and
// measures the columns, pass 2 writes the records), appends the page's
// records and closing records to `records` and replaces `lines` by the
// page's start-up line (an empty text without code; no line at all once
// fastinit was seen). A line that does not parse, or whose actions throw
// NMeldungen::CSyntaxError, ends the run with code 4. Returns 1.
int ParseWebServerPage(std::vector<std::string>& lines, std::vector<std::string>& records,
                       const std::vector<SLineOrigin>& origins, const PhysicalLineLengths& lengths, int firstLine);
