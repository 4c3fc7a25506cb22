// The comment forms of the configuration sections, tested on a line exactly
// as read (nothing trimmed). Line comment: "//" to the end of the line.
// Block comment: "/*" up to the first "*/" on the same line.
#pragma once

#include <string>

// The line begins with "//".
bool IsLineCommentLine(const std::string& line);

// The line begins with a line comment or with a closed block comment;
// whatever follows the block comment does not matter.
bool IsLeadingCommentLine(const std::string& line);

// A line that the value readers pass over: spaces only (or nothing), a line
// comment from the first column, or a closed block comment from the first
// column followed by spaces only or directly by a line comment.
bool IsFillerLine(const std::string& line);
