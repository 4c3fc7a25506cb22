// Range checks of numeric values against the {minimum; maximum} texts of a
// type. Each converts the value and both limits to its own value type; when
// any of the three does not convert, the range is not checked. A value above
// the maximum throws NMeldungen::CRuntimeError 16, below the minimum 17.
#pragma once

#include <string>

#include "language/language_tables.h"

// Whole-text decimal real: optional sign, digits with an optional fraction
// (or a fraction alone), optional exponent; no blanks, no hexadecimal form,
// no infinity or NaN words.
bool IsDecimalReal(const std::string& text);

// long double
void CheckValueRangeReal(const std::string& value, const SValueLimits& limits);
// double
void CheckWebValueRangeReal(const std::string& value, const SValueLimits& limits);
// int32_t
void CheckValueRangeInteger(const std::string& value, const SValueLimits& limits);
// int64_t
void CheckValueRangeSigned(const std::string& value, const SValueLimits& limits);
// uint64_t: a leading "-" makes the text unconvertible
void CheckValueRangeUnsigned(const std::string& value, const SValueLimits& limits);

// The same checks for the literals of a program: a value text that does not
// convert (a number beyond the value type, a "-" before an unsigned value)
// is out of range too: NMeldungen::CRuntimeError 17 when it begins with "-",
// else 16. Limits that do not convert still leave the value unchecked.
void CheckLiteralRangeReal(const std::string& value, const SValueLimits& limits);
void CheckLiteralRangeInteger(const std::string& value, const SValueLimits& limits);
void CheckLiteralRangeSigned(const std::string& value, const SValueLimits& limits);
void CheckLiteralRangeUnsigned(const std::string& value, const SValueLimits& limits);

// The two failures of every check: NMeldungen::CRuntimeError 16 (above the
// maximum) and 17 (below the minimum).
[[noreturn]] void ThrowValueTooLarge();
[[noreturn]] void ThrowValueTooSmall();
