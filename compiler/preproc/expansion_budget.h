// The bound on what includes and macros expand to: every line that the
// preprocessor reads (of the configuration, every included file, the ETS
// export and the macro libraries) and every line that a macro expansion
// produces (in [Macros] and inside statements) counts its characters and 32
// more, for its line end and what is kept for every line. The run may count
// at most kMaxExpandedText; the line that passes it ends the run with
// status 29 (the program is too large) at that line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// 64 MiB: sixteen times a large program of 4 MB, and more than any program
// of 65,364 objects needs.
constexpr uint64_t kMaxExpandedText = uint64_t{64} << 20;
constexpr uint64_t kExpandedLineWeight = 32;

// Counted so far in this run. Tests and fuzz harnesses that run many inputs
// in one process set it back to 0 between them.
extern uint64_t gExpandedText;

// What may still be counted before the bound is passed.
inline uint64_t ExpandedTextRoom() { return gExpandedText >= kMaxExpandedText ? 0 : kMaxExpandedText - gExpandedText; }

// The count of one line of `characters` characters.
inline uint64_t ExpandedLineCount(size_t characters) { return static_cast<uint64_t>(characters) + kExpandedLineWeight; }

// The message of a run past the bound, translated.
std::string ExpandedTextTooLargeMessage();
