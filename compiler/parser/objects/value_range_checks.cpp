#include "parser/objects/value_range_checks.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <type_traits>

#include "core/catalog.h"
#include "core/messages.h"
#include "core/settings.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole-text decimal integer: optional sign ("-" only for signed types),
// then digits, nothing else; a value outside T's range does not convert.
template <typename T>
bool ConvertInteger(const std::string& text, T& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || (std::is_signed<T>::value && text[i] == '-'))) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  // Accumulate the magnitude towards the bound of the sign's side.
  using U = std::make_unsigned_t<T>;
  const U bound = negative ? U(U(std::numeric_limits<T>::max()) + 1u) : U(std::numeric_limits<T>::max());
  U magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    U digit = static_cast<U>(text[i] - '0');
    if (magnitude > (bound - digit) / 10u) return false;
    magnitude = static_cast<U>(magnitude * 10u + digit);
  }
  if (negative) {
    out = magnitude == bound ? std::numeric_limits<T>::min() : static_cast<T>(-static_cast<T>(magnitude));
  } else {
    out = static_cast<T>(magnitude);
  }
  return true;
}

template <typename T>
bool ConvertReal(const std::string& text, T& out) {
  if (!IsDecimalReal(text)) return false;
  errno = 0;
  T value;
  if constexpr (std::is_same<T, long double>::value) {
    value = std::strtold(text.c_str(), nullptr);
  } else {
    value = std::strtod(text.c_str(), nullptr);
  }
  if (errno == ERANGE && std::isinf(value)) return false;
  out = value;
  return true;
}

template <typename T>
bool Convert(const std::string& text, T& out) {
  if constexpr (std::is_floating_point<T>::value) {
    return ConvertReal(text, out);
  } else {
    return ConvertInteger(text, out);
  }
}

[[noreturn]] void ThrowTooLarge() { ThrowValueTooLarge(); }
[[noreturn]] void ThrowTooSmall() { ThrowValueTooSmall(); }

// What a value text that does not convert means.
enum class EUnconvertible { kUnchecked, kOutOfRange };

template <typename T>
void CheckValueRange(const std::string& value, const SValueLimits& limits, EUnconvertible unconvertible) {
  T v{}, lo{}, hi{};
  const bool valueConverts = Convert(value, v);
  if (!valueConverts && unconvertible == EUnconvertible::kOutOfRange) {
    if (!value.empty() && value[0] == '-') ThrowTooSmall();
    ThrowTooLarge();
  }
  if (!valueConverts || !Convert(limits.min, lo) || !Convert(limits.max, hi)) {
    // The level is compared unsigned: a negative level prints the note too.
    if (static_cast<uint32_t>(gSettings.verbose) > 2) {
      std::cout << "\n"
                << gCatalog.TranslateTypes("Variablen mit passenden Datentyp. Bereich wird aber nicht gepr\xFC" "ft.")
                << "\n";
    }
    return;
  }
  if (v > hi) ThrowTooLarge();
  if (v < lo) ThrowTooSmall();
}

}  // namespace

// Whole-text decimal real: optional sign, digits with an optional fraction
// (or a fraction alone), optional exponent. No blanks, no hexadecimal form,
// no infinity or NaN words; an overflowing value does not convert.
bool IsDecimalReal(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

void ThrowValueTooLarge() {
  throw NMeldungen::CRuntimeError(gCatalog.TranslateTypes("Vorgabewert zu gro\xDF f\xFCr gegebenen Datentyp"), 16);
}

void ThrowValueTooSmall() {
  throw NMeldungen::CRuntimeError(gCatalog.TranslateTypes("Vorgabewert zu klein f\xFCr gegebenen Datentyp"), 17);
}

void CheckValueRangeReal(const std::string& value, const SValueLimits& limits) {
  CheckValueRange<long double>(value, limits, EUnconvertible::kUnchecked);
}

void CheckWebValueRangeReal(const std::string& value, const SValueLimits& limits) {
  CheckValueRange<double>(value, limits, EUnconvertible::kUnchecked);
}

void CheckValueRangeInteger(const std::string& value, const SValueLimits& limits) {
  CheckValueRange<int32_t>(value, limits, EUnconvertible::kUnchecked);
}

void CheckValueRangeSigned(const std::string& value, const SValueLimits& limits) {
  CheckValueRange<int64_t>(value, limits, EUnconvertible::kUnchecked);
}

void CheckValueRangeUnsigned(const std::string& value, const SValueLimits& limits) {
  CheckValueRange<uint64_t>(value, limits, EUnconvertible::kUnchecked);
}

void CheckLiteralRangeReal(const std::string& value, const SValueLimits& limits) {
  CheckValueRange<long double>(value, limits, EUnconvertible::kOutOfRange);
}

void CheckLiteralRangeInteger(const std::string& value, const SValueLimits& limits) {
  CheckValueRange<int32_t>(value, limits, EUnconvertible::kOutOfRange);
}

void CheckLiteralRangeSigned(const std::string& value, const SValueLimits& limits) {
  CheckValueRange<int64_t>(value, limits, EUnconvertible::kOutOfRange);
}

void CheckLiteralRangeUnsigned(const std::string& value, const SValueLimits& limits) {
  // An unsigned number takes no sign, but a negative zero ("-0", "-00") is
  // the value 0, which every unsigned range holds, as the other suffixes
  // take it; only a negative text of another value is too small.
  if (value.size() > 1 && value[0] == '-' && value.find_first_not_of('0', 1) == std::string::npos) return;
  CheckValueRange<uint64_t>(value, limits, EUnconvertible::kOutOfRange);
}
