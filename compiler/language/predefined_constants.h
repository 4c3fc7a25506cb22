// The predefined constants of the user language, the statements that the
// ETS import generates, and the symbols defined for the preprocessor.
// Built on first use, so they are complete whatever the start-up order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "language/define_set.h"
#include "language/static_table.h"

using StatementList = std::vector<std::string>;

namespace predefined_detail {
const StatementList& PredefinedConstants();
StatementList& ImportDefinitions();
CDefineSet& PreprocessorDefines();
}  // namespace predefined_detail

// The 92 statements NAME=value, the version constant last.
inline constexpr CStaticTable<const StatementList, &predefined_detail::PredefinedConstants>
    gPredefinedConstants{};
// "$x_" + bit-length code + "=" + address name, one per imported address.
inline constexpr CStaticTable<StatementList, &predefined_detail::ImportDefinitions>
    gImportDefinitions{};
// Names that #ifdef sees as defined; "WIN32" at start.
inline constexpr CStaticTable<CDefineSet, &predefined_detail::PreprocessorDefines> gPreprocessorDefines{};

// The version number that the version constant carries.
constexpr const char* kKelcompVersionNumber = "2.312";

// Fills the constant and preprocessor-symbol lists if that has not happened
// yet; later calls do nothing.
void BuildPredefinedConstants();

// True when `name` is the name a predefined constant defines (also one that
// is compiled after the program, as the version constant).
bool IsPredefinedConstantName(const std::string& name);

// Appends "$x_" + n + "=" + text to gImportDefinitions.
void AddInternalAssignment(const std::string& text, int32_t n);
