// Helpers shared by the actions that read a bracketed argument list of a web
// element and turn its words into numbers or its record back into an id.
#pragma once

#include <string>
#include <vector>

#include "web/web_tables.h"

// `list` split at every ","; empty pieces are dropped, nothing else is
// removed (a piece keeps the blanks around it).
std::vector<std::string> SplitWebArgumentList(const std::string& list);

// `text` with A..Z turned into a..z.
std::string LowerCaseWebText(std::string text);

// The value of `word` (already lower-cased): its entry in `table`, or else
// the word read as a whole decimal number of at most 255. False for a word
// that is neither.
bool ResolveWebWordValue(const std::string& word, const WebNumberMap& table, unsigned& value);

// `digits` read as a hexadecimal number of one to eight digits; false for
// anything else.
bool ParseWebHex(const std::string& digits, unsigned& value);

// The element id written into the record being built, `count` hexadecimal
// digits from `position` on. A record that does not hold them ends the run
// with internal error 139; the grammar never produces such a record.
unsigned ReadWebRecordId(std::string::size_type position, std::string::size_type count);

// Where the `field`-th ":"-separated field (from 0) of the record being built
// begins: the record head is "W" + element number + ":" + code + ":" + id,
// and the element number takes three digits from element 0x100 on, so the
// fields are found, not counted from the front. A record with fewer fields
// ends the run with internal error 139.
std::string::size_type WebRecordFieldStart(int field);

// The two hexadecimal digits of the element id in the record's head.
unsigned ReadWebRecordHeadId();

// `value` in lower-case hexadecimal with no zero fill (10 -> "a").
std::string FormatWebHex(unsigned value);
