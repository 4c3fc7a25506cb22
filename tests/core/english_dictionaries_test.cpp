// The English dictionaries: every listed key is present, the fixed English
// texts are exact, and the tables are well formed.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "visible_text.h"

namespace {

// The German keys of each dictionary that the released catalogue holds.
const char* const kGeneralKeys[] = {
    "Syntax-Fehler",
};
// Each list here has no entry twice, so its length equals the number given for it in kListed, 57
// for this one. Some keys stand in more than one list, for example "Laufzeitfehler" in both Syntax
// and Types, and SharedKeysHaveOneEnglishText relies on that.
const char* const kSyntaxKeys[] = {
    "Sektion [",
    "] wurde mehrfach definiert.",
    "Die Bedingung des if-Ausdrucks fehlt!",
    "Keine Anweisung im then-Zweig vorhanden",
    "Keine Anweisung im else-Zweig vorhanden",
    "#endif fehlt in Datei ",
    "#endif ohne vorangehendes #ifdef",
    "Doppelte Variablendefinition von",
    "Adresse nicht bekannt",
    "Funktion hat keine Abh\xE4ngigkeit und R\xFC" "ckgabewert",
    "Syntaxfehler in Zeile:",
    "Ung\xFCltiger Variablenname",
    "Makro genieriert ung\xFCltigen Code",
    "Syntaxfehler in ",
    "Laufzeitfehler in Zeile:",
    "G\xFCltig bis Spaltenposition:",
    "G\xFCltig bis Position:",
    "Deklaration erwartet: x=y",
    "Funktion unbekannt",
    "Falsche Anzahl von Argumente von ",
    "EIB-Adresse fehlerhaft importiert oder falsche ETS3 Version",
    "EIB-Adresse nicht bekannt. \xDC" "berpr\xFC" "fen Sie den ETS Export oder die Schreibweise.",
    "Ung\xFCltiger Datentyp",
    "Zuweisung nicht m\xF6glich (benutzen Sie input()-Funktion",
    "Argument muss Eibadresse sein",
    "Vordefinierte Variable kann nicht neu definiert werden",
    "Zeilenumbruch erfolgt mit zwei >\\<-Zeichen am Ende ",
    "Zeilenumbruch mit exakt zwei >\\<-Zeichen am Ende (Leerzeichen beachten)",
    "Keine after-Funktion im then/else Zweig ",
    "Keine eval-Funktion im then/else Zweig ",
    "Keine delay-Funktion im then/else Zweig ",
    " in der Datei \"",
    "String zu lang",
    "Deklaration der Variable muss eindeutig sein",
    "Zeile enth\xE4lt Sonderzeichen",
    "Unerlaubter Argumenttyp in ",
    "Unerlaubter Argumenttyp",
    "\"endif\" fehlt.",
    "Else-Zweig darf nicht abh\xE4ngig von folgender Funktion sein:",
    "Anweisung erstreckt sich bis zur Zeile:",
    "Das Chart-Argument ist nicht vorhanden oder ung\xFCltig.",
    "Laufzeitfehler",
    "Szene wurde doppelt definiert:",
    "Warnung: Import einer Adresse nicht m\xF6glich",
    "Klammern nicht geschlossen",
    "Zu viele Klammern geschlossen",
    "Zu viele \"{}\"-Klammern geschlossen",
    "Baudrate der RS232 Konfiguration ung\xFCltig",
    "Datenbits der RS232 Konfiguration ung\xFCltig",
    "Stopbits der RS232 Konfiguration ung\xFCltig",
    "Parit\xE4t der RS232 Konfiguration ung\xFCltig",
    "RTS/CTS Steuerung der RS232 Konfiguration ung\xFCltig",
    "Nach der Sektion [",
    "] muss ein 'Return'-Zeichen eingef\xFCgt werden.",
    "Syntax-Fehler",
    "Entweder fehlt \":return\" oder letzte Makro-Zeile enth\xE4lt keine Anweisung im Makro",
    "Doppelte Eib-Variablendefinition von",
};
// Several of these keys begin or end with line breaks and blanks that are part of the key, so a
// lookup must pass them exactly. This is dictionary 2, the one TranslateDriver reaches in
// catalog_test.
const char* const kDriverKeys[] = {
    " wurde mit Fehler beendet.",
    "\n\n !!**!! Falsche Version Kelbench (Kelcomp). Upgrade erforderlich !!**!! \n\n",
    "\n  Sektion [InitGA] enth\xE4lt unbekannte Eib-Adresse",
    "Keine Haftung f\xFCr Sch\xE4" "den, die durch die Benutzung des Programms entstehen.",
    "Warnung: Es wird eine implizite Konvertierung vorgenommen",
    "!! Fehler !!\n  Ausgabedatei muss in [Output] definiert werden.",
    "-l [--location] erwartet 2 Argumente",
    "\n  Warnung: Es wurde keine Datei mit --config definiert und verarbeitet",
    "\n  Ung\xFCltige Spalte in der Adresstabelle gew\xE4hlt. Erlaubt ist [-9:9]",
    "Angabe einer Fliesskommazahl erwartert",
    "Angabe einer weiteren Fliesskommazahl erwartert",
    "\n  Sektion [Kelbox] fehlt",
    "\n  Sektion [MailConf] hat zu wenig oder zu viele Eintr\xE4ge",
    "\n Der Op-Code f\xFCr den Kelbox wird optimiert ... ",
    " Fertig.",
    " wurde ohne Fehler beendet.",
    " Gebrauch: ",
    "\n!! Anwendungsfehler !!\n",
    "-f [--interface] erwartet IP Adresse in der Syntax NNN.NNN.NNN.NNN (NNN=0..255)",
    " Gruppenadressen-Import:",
    " Gruppenadressen - Konvertierung Datentypen:",
    "\n  Sektion [RS232] hat zu wenig oder zu viele Eintr\xE4ge",
    "\n  Sektion [NTP] hat zu wenig oder zu viele Eintr\xE4ge",
    "\n  Sektion [Performance] hat zu wenig oder zu viele Eintr\xE4ge",
    "\n  Sektion [FTP] hat zu wenig oder zu viele Eintr\xE4ge",
    " Sektion [Performance]: ",
};
// Keys that share a prefix, such as "Datei: " and "Datei: \"", or " nicht gefunden" and "\" nicht
// gefunden", are listed and checked as separate keys.
const char* const kFileKeys[] = {
    "Datei: ",
    "Datei: \"",
    " konnte nicht angelegt werden",
    "\" nicht gefunden",
    " nicht gefunden",
    " wurde geschrieben",
    "#endif fehlt in Datei ",
    "Datei",
};
// This list repeats several Syntax keys: the if/else texts, the RS232 texts, the address-import
// warning and "Laufzeitfehler". Both dictionaries must therefore give them the same English.
const char* const kTypesKeys[] = {
    "Zu viele Argumente in presetscene() - passt nicht zu scene()",
    "FTP Parameter Timeout ung\xFCltig: ",
    "FTP Parameter Telegrams ung\xFCltig: ",
    "Laufzeitfehler",
    "Variable nicht definiert",
    "Bitl\xE4nge der Variable nicht konstant oder falscher Datentyp",
    "Falscher Datentyp",
    "Benutzten Sie Konvertierungsfunktionen:\n Datentyp der Parameter nicht gleich. Kontrollieren Sie auch die Zuweisung der Funktionsr\xFC" "ckgabe.",
    "Vorgabewert zu klein f\xFCr gegebenen Datentyp",
    "Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp",
    "Implizite Konvertierung ist hier nicht m\xF6glich",
    "\xDC" "berpr\xFC" "fen Sie ggf. auch Argumenttypen von Funktionen",
    "Funktion oder Ausdruck hat keinen R\xFC" "ckgabewert",
    "Eibprogramm \xFC" "bersteigt die maximale Anzahl der Objekte",
    "Variablen mit passenden Datentyp. Bereich wird aber nicht gepr\xFC" "ft.",
    "Speicher-Auslastung Kelbox ",
    "Warnung",
    "Rekursion",
    "Unerlaubte",
    " (gesch\xE4tzt)",
    "Zu wenig Argumente in ",
    "-tes Argument von ",
    " muss b01-Typ sein",
    "Argumenttyp von presetscene() passt nicht zu scene()",
    "Entweder fehlt \":return\" oder letzte Makro-Zeile enth\xE4lt keine Anweisung im Makro",
    "Konstantes Argument erwartet:",
    "Datentyp der Adresse konnte nicht vollst\xE4ndig importiert werden. Bitte erg\xE4nzen.",
    "clearstate() Argument nicht definiert - Syntax \xFC" "berpr\xFC" "fen.",
    "Die RS232-Schnittstelle des Kelboxs wird von der FT1.2 Schnittstelle bereits belegt. \xC4ndern Sie bitte Ihre Konfiguration.",
    "KNX Schnittstelle",
    "Sonnenstandberechnung",
    "Web Schnittstelle",
    "Sync NTP Konfiguration ung\xFCltig",
    "UDP/TCP Schnittstelle",
    "Zeitschaltuhren",
    "Pr\xE4zisionstimer",
    " wird ignoriert.",
    "Die Bedingung des if-Ausdrucks fehlt!",
    "Keine Anweisung im then-Zweig vorhanden",
    "Keine Anweisung im else-Zweig vorhanden",
    "Warnung: Import einer Adresse nicht m\xF6glich",
    "Baudrate der RS232 Konfiguration ung\xFCltig",
    "Datenbits der RS232 Konfiguration ung\xFCltig",
    "Stopbits der RS232 Konfiguration ung\xFCltig",
    "Parit\xE4t der RS232 Konfiguration ung\xFCltig",
    "RTS/CTS Steuerung der RS232 Konfiguration ung\xFCltig",
    "DatenTyp nicht m\xF6glich ",
};
// The last key here also stands in kWebKeys, and it holds an embedded line break that a lookup
// must include.
const char* const kMacroKeys[] = {
    " in Zeile [",
    "Lokale Makrovariablen haben am Ende ein \"@\" Zeichen und werden zeilenweise getrennt definiert.",
    "\":end\" am Ende der Makrodefinition fehlt.",
    "Fehler: Zwei lokale Makrovariablen haben Teile des Namens gleich.",
    "Makrofehler in Zeile: ",
    "Makroname fehlt.",
    "Falsche Anzahl von Makroargumenten bei der Expansion",
    " Makro:",
    "Makro nicht definiert",
    "Makrodefinition doppelt vorhanden.",
    "Makroname oder \"(\" fehlt.",
    "Makroargumente werden mit \",\" getrennt.",
    "Die Konfiguration der Webseite beginnt nach der ersten page-Defintion.\n    Folgendes Kommando bitte hinter die erste Page-Definition setzten:",
};
// Two keys here differ only in the number inside them, "31" and "2048", so each is listed on its
// own.
const char* const kWebKeys[] = {
    "Maximale L\xE4nge des eingebauten WebInterfaces: 31 Zeichen",
    "Maximale L\xE4nge der Slidereinheit: 2 Zeichen",
    "Maximale L\xE4nge des Weblinks: 2048 Zeichen",
    "Maximal 40 Elemente bei Nutzung des eingebauten WebInterfaces m\xF6glich",
    "Maximalanzahl Elemente bei Nutzung des eingebauten WebInterfaces \xFC" "berschritten f\xFCr ",
    "Das Stil-Element ist nicht vorhanden.",
    "Das Grafik-Element ist nicht vorhanden.",
    "Zu wenig Argumente.",
    "Anweisung nur am Anfang der Zeile",
    "Beschriftung mit max. 16 Zeichen erlaubt.",
    "Keine weiteren Zeichen/Anweisungen erlaubt (Leerzeichen beachten).",
    "Syntaxfehler [Webserver] in Zeile:",
    "Zu viele Argumente.",
    "Maximale Anzahl Spalten des WebInterfaces: 10 Spalten",
    "Beschriftungstext muss  mit $-Zeichen eingerahmt werden.",
    "Variable unbekannt oder keine konstante Initialisierung",
    "Maximal 4 Grafen in einem mchart erlaubt.",
    "Die Beschriftung muss kleiner 16 Zeichen sein.",
    "Warnung: Nutzung des \xE4lteren Webservermodul 1.0 - keine Seite (page) definiert.",
    "Das Design ist nicht vorhanden:",
    "Beschriftungstext fehlt",
    "Das Chart-Argument ist nicht vorhanden oder ung\xFCltig.",
    "Die Konfiguration der Webseite beginnt nach der ersten page-Defintion.\n    Folgendes Kommando bitte hinter die erste Page-Definition setzten:",
    "Maximale L\xE4nge des eingebauten WebInterfaces: 2048 Zeichen",
    "Maximale L\xE4nge der Beschriftung: 31 Zeichen",
};

// One dictionary's listed keys, as HoldEveryListedKey checks them. id indexes both the loaded
// dictionaries and kDictionaryNames. count is the array's length, and expectedCount is the number
// of distinct keys the test demands.
struct SListedDictionary {
  int id;
  const char* const* keys;
  size_t count;
  // This number is written by hand in kListed. A key added to a list without raising it, or a key
  // repeated within a list, makes the distinct count differ and fails the test.
  size_t expectedCount;
};

// Takes the entry count from the array's own size, which works only where the array itself is
// named and not on a pointer to it.
#define KELCOMP_LISTED(id, table, n) {id, table, sizeof(table) / sizeof(table[0]), n}
// The ids run from 0 to 6 in the same order as kDictionaryNames and the dictionaries that
// LoadEnglishCatalog fills.
const SListedDictionary kListed[] = {
    KELCOMP_LISTED(0, kGeneralKeys, 1),  KELCOMP_LISTED(1, kSyntaxKeys, 57),
    KELCOMP_LISTED(2, kDriverKeys, 26),  KELCOMP_LISTED(3, kFileKeys, 8),
    KELCOMP_LISTED(4, kTypesKeys, 47),   KELCOMP_LISTED(5, kMacroKeys, 13),
    KELCOMP_LISTED(6, kWebKeys, 25),
};
#undef KELCOMP_LISTED

// A German key and the exact English that the dictionary with this id must map it to. One key may
// be pinned in several dictionaries, as "Laufzeitfehler" is in 1 and 4.
struct SPinned {
  int id;
  const char* german;
  const char* english;
};

// English texts that the output depends on.
const SPinned kPinned[] = {
    {0, "Syntax-Fehler", "Syntax Error"},
    {1, "Syntax-Fehler", "Syntax Error"},
    {1, "Laufzeitfehler", "Runtime error"},
    {4, "Laufzeitfehler", "Runtime error"},
    {1, "Ung\xFCltiger Variablenname", "invalid name"},
    {1, "Syntaxfehler in Zeile:", "Syntax error in line:"},
    {1, "Laufzeitfehler in Zeile:", "Runtime error in line:"},
    {1, "#endif fehlt in Datei ", "#endif is missing in file "},
    {3, "#endif fehlt in Datei ", "#endif is missing in file "},
    {1, "Sektion [", "Section ["},
    {1, "Nach der Sektion [", "After section ["},
    {1, "] muss ein 'Return'-Zeichen eingef\xFCgt werden.", "] a 'return' character is needed."},
    {1, "#include zu tief verschachtelt: ", "#include nested too deeply: "},
    {1, "Warnung: Import einer Adresse nicht m\xF6glich", "Warning: Import of a group adress not possible"},
    {4, "Warnung: Import einer Adresse nicht m\xF6glich", "Warning: Import of a group adress not possible"},
    {2, " wurde mit Fehler beendet.", " ended with an error"},
    {2, " wurde ohne Fehler beendet.", " ended without errors."},
    {2, "\n!! Anwendungsfehler !!\n", "\n!! User Error !!\n"},
    {2, " Gebrauch: ", " Usage: "},
    {2, "!! Fehler !!\n  Ausgabedatei muss in [Output] definiert werden.",
     " !! Error !!\n   No outputfile defined in [Output]"},
    {2, "\n  Sektion [FTP] hat zu wenig oder zu viele Eintr\xE4ge",
     "\n  Section [FTP] has too many or too little data sets"},
    {2, "\n  Sektion [NTP] hat zu wenig oder zu viele Eintr\xE4ge",
     "\n  Section [NTP] has too many or too little data sets"},
    {2, "\n  Sektion [RS232] hat zu wenig oder zu viele Eintr\xE4ge",
     "\n  Section [RS232] has too many or too little data sets"},
    {2, "\n  Sektion [MailConf] hat zu wenig oder zu viele Eintr\xE4ge",
     "\n  Section [MailConf] has too many or too little data sets"},
    {2, "\n  Sektion [Performance] hat zu wenig oder zu viele Eintr\xE4ge",
     "\n  Section [Performance] has too many or too little data sets"},
    {2, "Keine Haftung f\xFCr Sch\xE4" "den, die durch die Benutzung des Programms entstehen.",
     "No warranty for any damage to the user"},
    {2, " Gruppenadressen-Import:", " Import of group adresses:"},
    {2, " Gruppenadressen - Konvertierung Datentypen:", " Convert data type of group adresses:"},
    {2, "\n  Warnung: Es wurde keine Datei mit --config definiert und verarbeitet",
     "\n No file (given with --config) has been processed"},
    {2, "\n  Sektion [Kelbox] fehlt", "\n  Section [Kelbox] is missing"},
    {2, "-f [--interface] erwartet IP Adresse in der Syntax NNN.NNN.NNN.NNN (NNN=0..255)",
     "-f [--interface] expects IP adress in syntac NNN.NNN.NNN.NNN (NNN=0..255)"},
    {2, "\n  Ung\xFCltige Spalte in der Adresstabelle gew\xE4hlt. Erlaubt ist [-9:9]",
     "\n Column of adresstable is not valid. Use [-9:9]"},
    {2, "-l [--location] erwartet 2 Argumente", "-l [--location] expects 2 arguments"},
    {3, "Datei: ", "File: "},
    {3, " wurde geschrieben", " has been written"},
    {3, " konnte nicht angelegt werden", " could not be saved"},
    {4, "Falscher Datentyp", "wrong datatype"},
    {4, "Warnung", "Warning"},
    {4, "Rekursion", "Recursion"},
    {4, "Die RS232-Schnittstelle des Kelboxs wird von der FT1.2 Schnittstelle bereits belegt. "
        "\xC4ndern Sie bitte Ihre Konfiguration.",
     "Die RS232-Schnittstelle des Kelboxs wird von der FT1.2 Schnittstelle bereits belegt. "
     "\xC4ndern Sie bitte Ihre Konfiguration."},
    {4, "Sonnenstandberechnung", "Sun data calculation"},
    {4, "Web Schnittstelle", "Web Interface"},
    {4, "UDP/TCP Schnittstelle", "UDP/TCP Interface"},
    {4, "Zeitschaltuhren", "Timer"},
    {4, "Pr\xE4zisionstimer", "Precison timer"},
    {4, "KNX Schnittstelle", "KNX Interface"},
    {5, "Makrofehler in Zeile: ", "Error in Macroexpansion in line: "},
    {6, "Syntaxfehler [Webserver] in Zeile:", "Syntaxerror [Webserver] at line"},
    {6, "Die Beschriftung muss kleiner 16 Zeichen sein.", "The label must not exeed 15 characters."},
};

// Indexed by dictionary id for the scoped traces and failure messages, so the order must follow
// ids 0 to 6 as used in kListed and kPinned.
const char* const kDictionaryNames[] = {"General", "Syntax", "Driver", "File", "Types", "Macro", "Web"};

// Loads the English catalogue under "usa" and returns its dictionaries by value, so each test
// keeps its own vector after the local catalogue is gone.
std::vector<NMeldungen::Dictionary> EnglishDictionaries() {
  NMeldungen::CKatalog catalog;
  LoadEnglishCatalog(catalog, "usa");
  return catalog.dictionaries;
}

// Every listed key must appear exactly once in its dictionary. The dictionary may hold more keys
// than listed: "#include zu tief verschachtelt: " is pinned in Syntax but does not appear in
// kSyntaxKeys.
TEST(EnglishDictionaries, HoldEveryListedKey) {
  const auto dictionaries = EnglishDictionaries();
  // The loop below indexes dictionaries by ids up to 6, so this check comes first, and ASSERT ends
  // the test before any out-of-range access.
  ASSERT_EQ(dictionaries.size(), 7u);
  for (const SListedDictionary& listed : kListed) {
    SCOPED_TRACE(kDictionaryNames[listed.id]);
    // A set built from the raw list drops repeats, so a repeated entry makes distinct.size() fall
    // below expectedCount.
    std::set<std::string> distinct(listed.keys, listed.keys + listed.count);
    EXPECT_EQ(distinct.size(), listed.expectedCount);
    EXPECT_GE(dictionaries[listed.id].size(), listed.expectedCount);
    for (const std::string& key : distinct) {
      EXPECT_EQ(dictionaries[listed.id].count(key), 1u) << "missing: \"" << Visible(key) << "\"";
    }
  }
}

// Only the dictionary with the pinned id is searched, so the same German key in another dictionary
// does not satisfy the entry.
TEST(EnglishDictionaries, PinnedEnglishTextsAreExact) {
  const auto dictionaries = EnglishDictionaries();
  for (const SPinned& pinned : kPinned) {
    const auto& dictionary = dictionaries[pinned.id];
    auto it = dictionary.find(pinned.german);
    // ASSERT stops the test at the first missing key, because otherwise it->second would be read
    // from end().
    ASSERT_NE(it, dictionary.end()) << kDictionaryNames[pinned.id] << ": \"" << Visible(pinned.german) << "\"";
    EXPECT_EQ(Visible(it->second), Visible(pinned.english))
        << kDictionaryNames[pinned.id] << ": \"" << Visible(pinned.german) << "\"";
  }
}

// Loaded under "en_us", each TranslateX call looks the text up in the dictionary of that name. The
// file case shows how fragments join: "Datei" gives "File" with no trailing blank, and " konnte
// nicht angelegt werden" gives " could not be saved" with its leading blank. Together they read
// "File could not be saved".
TEST(EnglishDictionaries, TranslateGoesThroughTheNamedDictionary) {
  NMeldungen::CKatalog catalog;
  LoadEnglishCatalog(catalog, "en_us");
  EXPECT_EQ(catalog.TranslateTypes("Falscher Datentyp"), "wrong datatype");
  EXPECT_EQ(catalog.TranslateSyntax("Ung\xFCltiger Variablenname"), "invalid name");
  EXPECT_EQ(catalog.TranslateGeneral("Syntax-Fehler"), "Syntax Error");
  // The English must end without a blank, because the test appends " >Licht<", which brings its
  // own blank.
  EXPECT_EQ(catalog.TranslateSyntax("Doppelte Eib-Variablendefinition von") + " >Licht<",
            "Duplicate EIB variable definition of >Licht<");
  EXPECT_EQ(catalog.TranslateFile("Datei") + catalog.TranslateFile(" konnte nicht angelegt werden"),
            "File could not be saved");
}

// Each table is a plain list of pairs: no key twice, no empty side.
TEST(EnglishDictionaries, TablesHoldEachKeyOnceWithEnglish) {
  // Reads the raw tables through EnglishPairs rather than the loaded dictionaries. EnglishPairs
  // returns the pairs for the id and sets count to their number.
  for (int id = 0; id < NMeldungen::kCatalogCount; ++id) {
    SCOPED_TRACE(kDictionaryNames[id]);
    size_t count = 0;
    const NMeldungen::SMessagePair* pairs = NMeldungen::EnglishPairs(id, count);
    std::set<std::string> seen;
    for (size_t i = 0; i < count; ++i) {
      // insert reports false in .second when the German key was already seen in this table, and
      // that marks a repeat.
      EXPECT_TRUE(seen.insert(pairs[i].german).second) << "twice: \"" << Visible(pairs[i].german) << "\"";
      // Neither side of a pair may be an empty string.
      EXPECT_GT(std::strlen(pairs[i].german), 0u);
      EXPECT_GT(std::strlen(pairs[i].english), 0u) << "\"" << Visible(pairs[i].german) << "\"";
    }
  }
}

// A German text that stands in several dictionaries reads the same in each.
TEST(EnglishDictionaries, SharedKeysHaveOneEnglishText) {
  // For each German key, first records the dictionary where it was first met and that dictionary's
  // English. emplace leaves an existing entry alone, so every later occurrence is compared against
  // that first one.
  const auto dictionaries = EnglishDictionaries();
  std::map<std::string, std::pair<int, std::string>> first;
  int shared = 0;
  for (int id = 0; id < NMeldungen::kCatalogCount; ++id) {
    for (const auto& [german, english] : dictionaries[id]) {
      auto [it, inserted] = first.emplace(german, std::make_pair(id, english));
      if (inserted) continue;
      // Counts repeats, not keys: a key found in three dictionaries adds 2.
      ++shared;
      EXPECT_EQ(Visible(english), Visible(it->second.second))
          << "\"" << Visible(german) << "\" in " << kDictionaryNames[it->second.first] << " and "
          << kDictionaryNames[id];
    }
  }
  // Without at least one shared key the comparisons above would never run and the test would pass
  // with nothing checked.
  EXPECT_GT(shared, 0);  // the if/else texts, RS232 texts, "Laufzeitfehler", ...
}

// The blanks and line breaks at either end of a key shape the output, so the
// English keeps them. Two pinned texts differ on purpose.
struct SEdges {
  // Only '\n' counts as a break and only ' ' as a blank. One leading blank is looked for after the
  // leading breaks, and one trailing blank before the trailing breaks.
  int leadingBreaks = 0;
  bool leadingBlank = false;
  bool trailingBlank = false;
  int trailingBreaks = 0;
  // All four fields must match, so one differing blank or break fails the pair.
  bool operator==(const SEdges& o) const {
    return leadingBreaks == o.leadingBreaks && leadingBlank == o.leadingBlank &&
           trailingBlank == o.trailingBlank && trailingBreaks == o.trailingBreaks;
  }
};

// Take the driver key that begins "\n\n !!**!! " and ends " \n\n". It gives 2 leading breaks, a
// leading blank, a trailing blank and 2 trailing breaks. For "\n" alone, i becomes 1 and the
// trailing scan stops at j == i, giving 1 leading break and 0 trailing.
SEdges EdgesOf(const std::string& t) {
  SEdges e;
  size_t i = 0;
  while (i < t.size() && t[i] == '\n') ++i, ++e.leadingBreaks;
  e.leadingBlank = i < t.size() && t[i] == ' ';
  size_t j = t.size();
  while (j > i && t[j - 1] == '\n') --j, ++e.trailingBreaks;
  e.trailingBlank = j > i && t[j - 1] == ' ';
  return e;
}

// Compares EdgesOf for each German key and its English, skipping the keys in pinnedOtherwise. "!!
// Fehler !!\n  Ausgabedatei..." starts with no blank, while its pinned English " !! Error !!\n
// No outputfile..." starts with one, so their leadingBlank fields differ.
TEST(EnglishDictionaries, EnglishKeepsTheBlanksAndBreaksAtTheEnds) {
  const std::set<std::string> pinnedOtherwise = {
      "!! Fehler !!\n  Ausgabedatei muss in [Output] definiert werden.",
      "#endif fehlt in Datei ",
  };
  for (int id = 0; id < NMeldungen::kCatalogCount; ++id) {
    size_t count = 0;
    const NMeldungen::SMessagePair* pairs = NMeldungen::EnglishPairs(id, count);
    for (size_t i = 0; i < count; ++i) {
      // The skip goes by German key alone, so such a key is exempt in every dictionary that holds
      // it, as "#endif fehlt in Datei " is in both Syntax and File.
      if (pinnedOtherwise.count(pairs[i].german)) continue;
      EXPECT_TRUE(EdgesOf(pairs[i].german) == EdgesOf(pairs[i].english))
          << kDictionaryNames[id] << ": \"" << Visible(pairs[i].german) << "\" -> \""
          << Visible(pairs[i].english) << "\"";
    }
  }
}

}  // namespace
