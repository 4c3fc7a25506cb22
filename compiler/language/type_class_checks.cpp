/*
 * Tests one type's bit length or data type against fixed code lists, and a string literal's byte
 * length against its suffix limits; each check returns silently or throws
 * NMeldungen::CRuntimeError with a translated message and a code.
 */
#include "language/type_class_checks.h"

#include <algorithm>
#include <initializer_list>

#include "core/catalog.h"
#include "core/messages.h"

namespace {

bool IsOneOf(int value, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), value) != codes.end();
}

// Every type-class check below reports a failure through this one throw, with code 13.
void Require(bool inClass) {
  if (!inClass) throw NMeldungen::CRuntimeError(gCatalog.TranslateTypes("DatenTyp nicht m\xF6glich "), 13);
}

}  // namespace

void CheckIntegerType(const STypeInfo& type) {
  Require(IsOneOf(type.bitLength, {4, 5, 7, 10}) && IsOneOf(type.dataType, {kTypeUnsigned, kTypeSigned}));
}

void CheckNumericType(const STypeInfo& type) { Require(!IsOneOf(type.bitLength, {1, 3, 8, 9, 11, 12})); }

void CheckNonBitType(const STypeInfo& type) { Require(!IsOneOf(type.bitLength, {1, 3, 8, 9})); }

void CheckStringType(const STypeInfo& type) { Require(type.dataType == kTypeString); }

void CheckFloatType(const STypeInfo& type) { Require(type.dataType == kTypeFloat); }

void CheckStringLength(const std::string& text, const SValueLimits& limits) {
  // Only the byte lengths of the limit texts count: a 16-byte text against the 15-byte c14 maximum
  // gives code 34.
  if (text.size() > limits.max.size())
    throw NMeldungen::CRuntimeError(gCatalog.TranslateSyntax("String zu lang"), 34);
  if (text.size() < limits.min.size())
    throw NMeldungen::CRuntimeError(
        gCatalog.TranslateTypes("Vorgabewert zu klein f\xFCr gegebenen Datentyp"), 17);
}
