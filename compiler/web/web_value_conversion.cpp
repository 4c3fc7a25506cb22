/*
 * Resolves a web argument, written as a number or as a constant's name, into record form.
 * ConvertWebValue trims the text and lets LookupSystemName replace a known name by its value. For
 * integer and float types it range-checks the value against gWebValueRanges and formats it:
 * integers as hex, floats with the stream's default formatting. Parse failures (SNotANumber) and
 * runtime errors are rethrown as a syntax error with kExitWebValueUnknown that quotes the argument
 * as written. The Append functions feed the result to the record and the row values in step.
 */
#include "web/web_value_conversion.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "core/catalog.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "parser/objects/value_range_checks.h"
#include "parser/symbol_tables.h"
#include "preproc/line_utilities.h"
#include "web/web_records.h"
#include "web/web_state.h"
#include "web/web_tables.h"

namespace {

// Accepts only ASCII digits, whatever the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A text that is no number; turned into the conversion's error below.
struct SNotANumber {};

// Whole text: an optional "+", then decimal digits; fits 32 bits unsigned.
uint32_t ParseUnsigned(const std::string& text) {
  // Empty text and a lone "+" throw, and so does a leading "-", since it is no digit.
  std::size_t i = text.size() > 0 && text[0] == '+' ? 1 : 0;
  if (i == text.size()) throw SNotANumber{};
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) throw SNotANumber{};
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    // The test runs after each digit, so the 64-bit sum never overflows; "4294967296" throws at
    // its last digit.
    if (value > std::numeric_limits<uint32_t>::max()) throw SNotANumber{};
  }
  return static_cast<uint32_t>(value);
}

// Whole text: optional sign, digits with an optional fraction (or a fraction
// alone), optional exponent; no hexadecimal form, no infinity or NaN words,
// nothing that overflows a double.
double ParseReal(const std::string& text) {
  if (!IsDecimalReal(text)) throw SNotANumber{};
  errno = 0;
  const double value = std::strtod(text.c_str(), nullptr);
  // strtod overflows to infinity on input such as "1e400"; isfinite turns that into SNotANumber.
  if (!std::isfinite(value)) throw SNotANumber{};
  return value;
}

void CheckRange(const std::string& text, const SValueLimits& limits, bool real) {
  if (real) {
    CheckWebValueRangeReal(text, limits);
  } else {
    CheckValueRangeUnsigned(text, limits);
  }
}

void WriteValue(const std::string& text, bool real, std::ostringstream& out) {
  if (real) {
    out << ParseReal(text);
  } else {
    // Width 2 with '0' fill is a minimum: 10 gives "0a", 300 gives "12c".
    out << std::hex;
    out.width(2);
    out.fill('0');
    out << ParseUnsigned(text);
  }
}

void AppendConvertedField(const std::string& field, const std::string& value) {
  CurrentWebRecord() += field;
  gWebRowValues->push_back(value);
}

}  // namespace

std::string ConvertWebValue(std::string& text, const std::string& kindKey, EDataType dataType,
                            NEibHelfer::EBitLen bitLength) {
  TrimWhitespace(text);
  // The name is kept before the lookup overwrites `text`, so errors quote the argument as written.
  const std::string name = text;
  const bool found = LookupSystemName(name, text, dataType, bitLength);
  std::ostringstream out;
  try {
    // Any other data type skips parsing and checking and yields an empty string.
    const bool integer = dataType == kTypeUnsigned || dataType == kTypeSigned;
    const bool real = dataType == kTypeFloat;
    if (integer || real) {
      const SValueLimits& limits = gWebValueRanges.at(kindKey);
      // The order differs by case: a resolved constant is parsed and written first, a literal is
      // range-checked first, and whichever check fails first decides the message.
      if (found) {
        WriteValue(text, real, out);
        CheckRange(text, limits, real);
      } else {
        CheckRange(text, limits, real);
        WriteValue(text, real, out);
      }
    }
  } catch (const NMeldungen::CRuntimeError& e) {
    throw NMeldungen::CSyntaxError(e.text + " >" + name + "<", kExitWebValueUnknown);
  } catch (const SNotANumber&) {
    throw NMeldungen::CSyntaxError(
        gCatalog.TranslateWeb("Variable unbekannt oder keine konstante Initialisierung") + " >" + name + "<",
        kExitWebValueUnknown);
  }
  return out.str();
}

std::string ConvertWebIdValue(const std::string& text) {
  // ConvertWebValue trims and overwrites its argument, so the caller's text is left untouched.
  std::string copy = text;
  return ConvertWebValue(copy, "web", kTypeUnsigned, NEibHelfer::kBitLen8Bit);
}

void AppendPageNumber(const char* first, const char* last) {
  std::string number = WithoutEnds(std::string(first, last));
  const std::string value = ConvertWebValue(number, "page", kTypeUnsigned, NEibHelfer::kBitLen8Bit);
  // No ":" precedes the page number; it completes the page record.
  AppendConvertedField(value, value);
}

void AppendLinkTargetPage(const char* first, const char* last) {
  std::string number = WithoutEnds(std::string(first, last));
  const std::string value = ConvertWebValue(number, "page", kTypeUnsigned, NEibHelfer::kBitLen8Bit);
  AppendConvertedField(":" + value, value);
}

void AppendESliderValue(const char* first, const char* last) {
  // No WithoutEnds here; ConvertWebValue's trimming is the only preparation.
  std::string text(first, last);
  const std::string value = ConvertWebValue(text, "f32", kTypeFloat, NEibHelfer::kBitLen32Bit);
  AppendConvertedField(":" + value, value);
}
