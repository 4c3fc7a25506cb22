// The English dictionaries: German key, English text, one pair per line, in
// load order. Bytes are Windows-1252 (\xE4 is a-umlaut).
#include "driver/catalog.h"

namespace {

const NMeldungen::SMessagePair kGeneral[] = {
    {"", ""},
};
const NMeldungen::SMessagePair kSyntax[] = {
    {"", ""},
};
const NMeldungen::SMessagePair kDriver[] = {
    {" wurde mit Fehler beendet.", " ended with an error"},
    {"\n!! Anwendungsfehler !!\n", "\n!! User Error !!\n"},
};
const NMeldungen::SMessagePair kFile[] = {
    {"", ""},
};
const NMeldungen::SMessagePair kTypes[] = {
    {"", ""},
};
const NMeldungen::SMessagePair kMacro[] = {
    {"", ""},
};
const NMeldungen::SMessagePair kWeb[] = {
    {"", ""},
};

}  // namespace

namespace NMeldungen {

const SMessagePair* EnglishPairs(int id, size_t& count) {
#define KELCOMP_DICT(table) count = sizeof(table) / sizeof(table[0]); return table
  switch (id) {
    case 0: KELCOMP_DICT(kGeneral);
    case 1: KELCOMP_DICT(kSyntax);
    case 2: KELCOMP_DICT(kDriver);
    case 3: KELCOMP_DICT(kFile);
    case 4: KELCOMP_DICT(kTypes);
    case 5: KELCOMP_DICT(kMacro);
    default: KELCOMP_DICT(kWeb);
  }
#undef KELCOMP_DICT
}

}  // namespace NMeldungen
