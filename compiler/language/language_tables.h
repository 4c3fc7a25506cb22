// The vocabulary of the configuration file and of the user language:
// section names, ETS column names, built-in names with their object kinds
// and argument counts, value limits per type suffix, kind sets, argument
// form rules and the constant positions of web-element functions.
//
// Every table is built on first use (or by BuildLanguageTables), so it is
// complete whatever the order in which units start. Read them like the
// containers they are: gFunctionIdByName.find(name), gEventFunctionSet.count(kind),
// gTypeLimitsBySuffix.at("u08"), *gSectionNames or gSectionNames->at(i).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "language/static_table.h"

// Object kinds (EObjectKind values) are plain signed 32-bit integers here.
using KindNumber = int32_t;

// Configuration sections, in the order of gSectionNames.
enum ESection : int {
  kSectionEtsEsf = 0,
  kSectionShowEtsAddresses = 1,
  kSectionKelbox = 2,
  kSectionOutput = 3,
  kSectionLocation = 4,
  kSectionMacros = 5,
  kSectionMacroLibs = 6,
  kSectionMailConf = 7,
  kSectionWebServer = 8,
  kSectionRs232 = 9,
  kSectionPerformance = 10,
  kSectionFtp = 11,
  kSectionInitGa = 12,
  kSectionNtp = 13,
};
constexpr int kSectionCount = 14;

// Positions in gEtsColumnNames.
enum EEtsColumn : int {
  kEtsMainGroup = 0,    // "Hauptgruppe"
  kEtsMiddleGroup = 1,  // "Mittelgruppe"
  kEtsAddress = 2,      // "Adresse"
  kEtsName = 3,         // "Name"
  kEtsType = 4,         // "Typ"
  kEtsPriority = 5,     // "Prio"
};

// The {minimum; maximum} texts of one type suffix. For the string suffixes
// only the lengths of the two texts count.
struct SValueLimits {
  std::string min;
  std::string max;
};

using NameList = std::vector<std::string>;
using KindByName = std::map<std::string, KindNumber>;
using CountByName = std::map<std::string, int32_t>;
using LimitsBySuffix = std::map<std::string, SValueLimits>;
using KindSet = std::set<KindNumber>;
// Kind -> argument position (-1: every position without its own entry) ->
// grammar rule ids the argument's node may carry (0 accepts any form).
using ArgumentRuleMap = std::map<KindNumber, std::map<int32_t, std::vector<int32_t>>>;
// Kind -> positions of the arguments that must be constants.
using PositionsByKind = std::map<KindNumber, std::vector<int32_t>>;

// All tables of this header; one instance, built once.
struct SLanguageTables {
  NameList sectionNames;
  NameList etsColumnNames;
  KindByName functionIdByName;
  KindByName inputFunctionIdByName;
  CountByName argumentCountByName;
  LimitsBySuffix typeLimitsBySuffix;
  KindSet eventFunctionSet;
  KindSet actionFunctionSet;
  KindSet telegramFunctionSet;
  KindSet addressKindSet;
  KindSet addressOfFunctionSet;
  KindSet busFunctionSet;
  KindSet slowFunctionSet;
  KindSet flashWriteFunctionSet;
  ArgumentRuleMap argumentTypeRules;
  PositionsByKind webArgumentPositions;
};

// Builds the tables if that has not happened yet; later calls do nothing.
void BuildLanguageTables();
SLanguageTables& LanguageTables();

namespace language_tables_detail {
// One accessor per table, for CStaticTable.
#define KELCOMP_TABLE_ACCESSOR(Type, member) \
  inline Type& member() { return LanguageTables().member; }
KELCOMP_TABLE_ACCESSOR(const NameList, sectionNames)
KELCOMP_TABLE_ACCESSOR(const NameList, etsColumnNames)
KELCOMP_TABLE_ACCESSOR(const KindByName, functionIdByName)
KELCOMP_TABLE_ACCESSOR(const KindByName, inputFunctionIdByName)
KELCOMP_TABLE_ACCESSOR(CountByName, argumentCountByName)
KELCOMP_TABLE_ACCESSOR(const LimitsBySuffix, typeLimitsBySuffix)
KELCOMP_TABLE_ACCESSOR(const KindSet, eventFunctionSet)
KELCOMP_TABLE_ACCESSOR(const KindSet, actionFunctionSet)
KELCOMP_TABLE_ACCESSOR(const KindSet, telegramFunctionSet)
KELCOMP_TABLE_ACCESSOR(const KindSet, addressKindSet)
KELCOMP_TABLE_ACCESSOR(const KindSet, addressOfFunctionSet)
KELCOMP_TABLE_ACCESSOR(const KindSet, busFunctionSet)
KELCOMP_TABLE_ACCESSOR(const KindSet, slowFunctionSet)
KELCOMP_TABLE_ACCESSOR(const KindSet, flashWriteFunctionSet)
KELCOMP_TABLE_ACCESSOR(const ArgumentRuleMap, argumentTypeRules)
KELCOMP_TABLE_ACCESSOR(const PositionsByKind, webArgumentPositions)
#undef KELCOMP_TABLE_ACCESSOR
}  // namespace language_tables_detail

#define KELCOMP_TABLE(Type, name, member) \
  inline constexpr CStaticTable<Type, &language_tables_detail::member> name {}

// The 14 section names, indexed by ESection.
KELCOMP_TABLE(const NameList, gSectionNames, sectionNames);
// The 6 ETS export column names, indexed by EEtsColumn.
KELCOMP_TABLE(const NameList, gEtsColumnNames, etsColumnNames);
// Lower-case built-in name -> object kind (143 names, 131 kinds).
KELCOMP_TABLE(const KindByName, gFunctionIdByName, functionIdByName);
// "input" -> 14: a name that is never compiled as a built-in call.
KELCOMP_TABLE(const KindByName, gInputFunctionIdByName, inputFunctionIdByName);
// Built-in name -> argument count: n >= 0 exactly n, n < 0 at least -n.
// The expression type check adds missing names with 0.
KELCOMP_TABLE(CountByName, gArgumentCountByName, argumentCountByName);
// Type suffix -> value limits (20 suffixes).
KELCOMP_TABLE(const LimitsBySuffix, gTypeLimitsBySuffix, typeLimitsBySuffix);
// Kind sets: only the presence of a kind counts.
KELCOMP_TABLE(const KindSet, gEventFunctionSet, eventFunctionSet);
KELCOMP_TABLE(const KindSet, gActionFunctionSet, actionFunctionSet);
KELCOMP_TABLE(const KindSet, gTelegramFunctionSet, telegramFunctionSet);
KELCOMP_TABLE(const KindSet, gAddressKindSet, addressKindSet);
KELCOMP_TABLE(const KindSet, gAddressOfFunctionSet, addressOfFunctionSet);
KELCOMP_TABLE(const KindSet, gBusFunctionSet, busFunctionSet);
KELCOMP_TABLE(const KindSet, gSlowFunctionSet, slowFunctionSet);
KELCOMP_TABLE(const KindSet, gFlashWriteFunctionSet, flashWriteFunctionSet);
// Allowed written forms of the arguments of bus and event functions.
KELCOMP_TABLE(const ArgumentRuleMap, gArgumentTypeRules, argumentTypeRules);
// Arguments of web-element functions that must be constants.
KELCOMP_TABLE(const PositionsByKind, gWebArgumentPositions, webArgumentPositions);
#undef KELCOMP_TABLE

// Numbers the dummy variables of the statement compiler; 0 at start.
extern int32_t gDummyVarCounter;

// The first name, in byte-wise key order, that gFunctionIdByName maps to
// `kind`; internal error 133 when there is none.
std::string FunctionNameByKind(KindNumber kind);
