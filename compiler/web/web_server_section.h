// The [WebServer] section: compiled into web records and the start-up
// statements that feed the web elements.
#pragma once

#include <string>
#include <vector>

#include "preproc/source_position.h"

// Compiles the section `lines` (every line, comments included) into web
// records appended to `records` and replaces `lines` by the generated
// start-up statements. `firstLine` is the index in the configuration of the
// section's first line. Returns 1; every error ends the run.
int CompileWebServerSection(std::vector<std::string>& lines, std::vector<std::string>& records,
                            const std::vector<SLineOrigin>& origins, const PhysicalLineLengths& lengths,
                            int firstLine);
