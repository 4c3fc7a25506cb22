// The English dictionaries: German key, English text, one pair per line, in
// load order. Bytes are Windows-1252 (\xE4 is a-umlaut).
#include "driver/catalog.h"

namespace {

// Each table is a fixed array of key and text pairs, and EnglishPairs reads its length with
// sizeof, so a pair can be added without keeping a count anywhere else.
const NMeldungen::SMessagePair kGeneral[] = {
    {"", ""},
};
// These five RS232 pairs appear again in kTypes. The two arrays are separate, so a text changed in
// one must also be changed in the other to keep them alike.
const NMeldungen::SMessagePair kSyntax[] = {
    {"", ""},
    {"Baudrate der RS232 Konfiguration ung\xFCltig", "Invalid baud rate in the RS232 configuration"},
    {"Datenbits der RS232 Konfiguration ung\xFCltig", "Invalid data bits in the RS232 configuration"},
    {"Stopbits der RS232 Konfiguration ung\xFCltig", "Invalid stop bits in the RS232 configuration"},
    {"Parit\xE4t der RS232 Konfiguration ung\xFCltig", "Invalid parity in the RS232 configuration"},
    {"RTS/CTS Steuerung der RS232 Konfiguration ung\xFCltig", "Invalid RTS/CTS control in the RS232 configuration"},
};
const NMeldungen::SMessagePair kDriver[] = {
    {" wurde mit Fehler beendet.", " ended with an error"},
    {"\n!! Anwendungsfehler !!\n", "\n!! User Error !!\n"},
};
const NMeldungen::SMessagePair kFile[] = {
    {"", ""},
    {"Datei: ", "File: "},
    {" konnte nicht angelegt werden", " could not be saved"},
    {" wurde geschrieben", " has been written"},
    {"Datei", "File"},
};
const NMeldungen::SMessagePair kTypes[] = {
    {"", ""},
    {"FTP Parameter Timeout ung\xFCltig: ", "Invalid FTP parameter timeout: "},
    {"FTP Parameter Telegrams ung\xFCltig: ", "Invalid FTP parameter telegrams: "},
    {"Eibprogramm \xFC" "bersteigt die maximale Anzahl der Objekte", "The Eib program exceeds the maximum number of objects"},
    {"Speicher-Auslastung Kelbox ", "Memory usage Kelbox "},
    {"Sync NTP Konfiguration ung\xFCltig", "Invalid NTP sync configuration"},
    {"Baudrate der RS232 Konfiguration ung\xFCltig", "Invalid baud rate in the RS232 configuration"},
    {"Datenbits der RS232 Konfiguration ung\xFCltig", "Invalid data bits in the RS232 configuration"},
    {"Stopbits der RS232 Konfiguration ung\xFCltig", "Invalid stop bits in the RS232 configuration"},
    {"Parit\xE4t der RS232 Konfiguration ung\xFCltig", "Invalid parity in the RS232 configuration"},
    {"RTS/CTS Steuerung der RS232 Konfiguration ung\xFCltig", "Invalid RTS/CTS control in the RS232 configuration"},
};
const NMeldungen::SMessagePair kMacro[] = {
    {"", ""},
};
const NMeldungen::SMessagePair kWeb[] = {
    {"", ""},
};

}  // namespace

namespace NMeldungen {

// Returns the table for a dictionary id and sets count to its number of pairs. Ids 0 to 5 each
// select their own table.
const SMessagePair* EnglishPairs(int id, size_t& count) {
// The macro sets count and returns in one step, so each case ends there and none falls through.
// For example, count is 2 for kDriver and 11 for kTypes.
#define KELCOMP_DICT(table) count = sizeof(table) / sizeof(table[0]); return table
  switch (id) {
    case 0: KELCOMP_DICT(kGeneral);
    case 1: KELCOMP_DICT(kSyntax);
    case 2: KELCOMP_DICT(kDriver);
    case 3: KELCOMP_DICT(kFile);
    case 4: KELCOMP_DICT(kTypes);
    case 5: KELCOMP_DICT(kMacro);
    // Any id outside 0 to 5, including a negative one, gets kWeb, so the function never returns
    // without a table.
    default: KELCOMP_DICT(kWeb);
  }
#undef KELCOMP_DICT
}

}  // namespace NMeldungen
