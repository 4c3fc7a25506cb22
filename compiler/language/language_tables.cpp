#include "language/language_tables.h"

#include "core/error_exits.h"
#include "language/language_table_rows.h"

int32_t gDummyVarCounter = 0;

namespace {

// Indexed by ESection.
const char* const kSectionNameRows[kSectionCount] = {
    "ETS-ESF",
    "ShowETSAdresses",
    "Kelbox",
    "Output",
    "Location",
    "Macros",
    "MacroLibs",
    "MailConf",
    "WebServer",
    "RS232",
    "Performance",
    "FTP",
    "InitGA",
    "NTP",
};

// Indexed by EEtsColumn.
const char* const kEtsColumnRows[] = {"Hauptgruppe", "Mittelgruppe", "Adresse", "Name", "Typ", "Prio"};

SLanguageTables* MakeLanguageTables() {
  auto* tables = new SLanguageTables;
  for (const char* name : kSectionNameRows) tables->sectionNames.push_back(name);
  for (const char* name : kEtsColumnRows) tables->etsColumnNames.push_back(name);
  FillFunctionNames(*tables);
  FillValueLimits(*tables);
  FillKindSets(*tables);
  FillArgumentRules(*tables);
  return tables;
}

}  // namespace

SLanguageTables& LanguageTables() {
  // Built on first use and never destroyed, so that no static object of
  // another unit can see it unbuilt, at start or at exit.
  static SLanguageTables* const tables = MakeLanguageTables();
  return *tables;
}

void BuildLanguageTables() { LanguageTables(); }

std::string FunctionNameByKind(KindNumber kind) {
  for (const auto& [name, value] : gFunctionIdByName)
    if (value == kind) return name;
  InternalError(133);
}

// Built before main, like every other start-up table, even where no unit
// asks for it first.
namespace {
[[maybe_unused]] const bool kLanguageTablesBuilt = (BuildLanguageTables(), true);
}
