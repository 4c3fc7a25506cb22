// The steps every literal rule shares: the constant a literal names is made
// once, found again by its name, attached to the literal's parent and given
// the literal's text.
#pragma once

#include <string>

#include "language/language_tables.h"
#include "parser/tree_walker.h"

// What a literal rule worked out before its range check.
struct SLiteralConstant {
  std::string suffix;      // type suffix, lower case ("u08", "f32", "c14")
  std::string name;        // constant name: its key in gImportedAddresses
  std::string registered;  // text registered on the constant
};

// The limits of a type suffix; a suffix the table lacks is
// NMeldungen::CSyntaxError 18 "Ungültiger Datentyp".
const SValueLimits& LiteralSuffixLimits(const std::string& suffix);

// Defines the constant (kind 6, typed by its suffix) unless its name exists,
// places it under the parent with `context` and registers its text. Returns
// the constant.
SProgramObject* PlaceLiteralConstant(const SLiteralConstant& literal, ProgramObjectVector& objects,
                                     const SWalkContext& context);

// The last three characters of a typed literal, in lower case, and the text
// before them.
std::string TypedLiteralSuffix(const std::string& text);
std::string TypedLiteralNumber(const std::string& text);

// ASCII lower case, byte by byte.
std::string LowerCaseText(std::string text);
