// Range checks of numeric values against the {minimum; maximum} texts of a
// type. Each converts the value and both limits to its own value type; when
// any of the three does not convert, the range is not checked. A value above
// the maximum throws NMeldungen::CRuntimeError 16, below the minimum 17.
#pragma once

#include <string>

#include "language/language_tables.h"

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
