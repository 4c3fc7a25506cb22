// The language of one [WebServer] line: pages, rows and web elements. The
// grammar computes nothing itself; its semantic actions write the records
// and the start-up code into the web working state while the line is matched.
#pragma once

// The outcome of matching one line.
struct SWebLineMatch {
  bool hit = false;           // the start rule matched
  bool full = false;          // ... and nothing but white space is left
  long length = -1;           // characters matched, skipped white space not counted; -1 without a hit
  const char* stop = nullptr; // first character not taken, after the white space there
};

// Matches [first, last) as one line with the white-space skipper. The per-line
// state is reset before the match; the actions fire while it runs and may
// throw NMeldungen::CSyntaxError or end the run.
SWebLineMatch ParseWebLine(const char* first, const char* last);
