// Checks of one type against a class of types, and of a string literal's
// length against the limits of its suffix. Each returns silently or throws
// NMeldungen::CRuntimeError.
#pragma once

#include <string>

#include "language/data_types.h"
#include "language/language_tables.h"

// Code 13 "DatenTyp nicht möglich " when the type is outside the class.
void CheckIntegerType(const STypeInfo& type);   // 8/16/32/64 bits, u or s
void CheckNumericType(const STypeInfo& type);   // not 1 bit, 4 bits, reserved, strings
void CheckNonBitType(const STypeInfo& type);    // not 1 bit, 4 bits, reserved
void CheckStringType(const STypeInfo& type);    // type c
void CheckFloatType(const STypeInfo& type);     // type f

// Compares the byte length of `text` with the byte lengths of the limit
// texts: longer than max is code 34 "String zu lang", shorter than min code 17.
void CheckStringLength(const std::string& text, const SValueLimits& limits);
