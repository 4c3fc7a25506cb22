// Helpers for building the web records of the line being parsed.
#pragma once

#include <string>

// `value` in lower-case hexadecimal, zero-filled to at least two digits
// (0 -> "00", 10 -> "0a", 0x85 -> "85").
std::string FormatWebHex2(unsigned value);

// Appends `head` to gWebLineRecords as the record being built.
void OpenWebRecord(const std::string& head);

// The record being built: the last entry of gWebLineRecords. Field actions
// only run after a writer opened a record; should none be open, an empty
// one is opened so that nothing is written outside the list.
std::string& CurrentWebRecord();

// `text` without its first and last character; a text of fewer than two
// characters gives the empty text.
std::string WithoutEnds(const std::string& text);
