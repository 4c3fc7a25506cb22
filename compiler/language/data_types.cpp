/*
 * Maps bit-length and data-type codes to and from their spellings through small tables searched
 * linearly, and reads type suffixes after folding them to lower case.
 */
#include "language/data_types.h"

#include "core/error_exits.h"

namespace {

void FoldToLower(std::string& text) {
  for (char& c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Only ASCII letters are folded, so the result does not depend on the locale.
    if (u >= 'A' && u <= 'Z') c = static_cast<char>(u - 'A' + 'a');
  }
}

struct SBitLenRow {
  NEibHelfer::EBitLen code;
  const char* text;
  EDataType defaultType;
};

// Bit lengths that have a size; every other code reads "XX" with no default.
const SBitLenRow kBitLenRows[] = {
    {1, "01", 1},
    {2, "02", 1},
    {3, "04", 1},
    {4, "08", 2},
    {5, "16", 4},
    {6, "24", 7},
    {7, "32", 2},
    {10, "64", 9},
    {11, "14", 6},
    {12, "1400", 6},
};

const SBitLenRow* FindBitLen(NEibHelfer::EBitLen code) {
  for (const SBitLenRow& row : kBitLenRows)
    if (row.code == code) return &row;
  return nullptr;
}

struct SDataTypeRow {
  EDataType code;
  const char* letter;  // suffix letter, "YY" where there is none
  const char* name;
};

const SDataTypeRow kDataTypeRows[] = {
    {1, "b", "b"},
    {2, "u", "u"},
    {3, "s", "s"},
    {4, "f", "f"},
    {5, "YY", "Charakter"},
    {6, "c", "c"},
    {7, "t", "t"},
    {8, "d", "d"},
    {9, "dt", "y"},
};

const SDataTypeRow* FindDataType(EDataType code) {
  for (const SDataTypeRow& row : kDataTypeRows)
    if (row.code == code) return &row;
  return nullptr;
}

// Suffix letters in the order they are tried.
const struct {
  char letter;
  EDataType code;
} kSuffixLetters[] = {
    {'d', 8}, {'t', 7}, {'y', 9}, {'u', 2}, {'s', 3}, {'f', 4}, {'b', 1}, {'c', 6},
};

}  // namespace

EDataType DefaultDataTypeForBitLen(NEibHelfer::EBitLen bitLength) {
  const SBitLenRow* row = FindBitLen(bitLength);
  return row ? row->defaultType : 0;
}

std::string DataTypeName(EDataType dataType, NEibHelfer::EBitLen bitLength) {
  // Bit length 0 gives Unknown even when the data type has a name of its own.
  if (bitLength == 0) return "Unknown";
  if (const SDataTypeRow* row = FindDataType(dataType)) return row->name;
  // No own name: the name of the bit length's default type, read as if the
  // bit length were 1 bit (whose default, b, ends the recursion).
  EDataType fallback = DefaultDataTypeForBitLen(bitLength);
  // Example: data type 0 with bit length 6 takes default 7, named t. With bit length 256 there is
  // no default, so the 1-bit default, b, is used.
  if (FindDataType(fallback) == nullptr) fallback = DefaultDataTypeForBitLen(1);
  return FindDataType(fallback)->name;
}

std::string DataTypeLetter(EDataType dataType) {
  const SDataTypeRow* row = FindDataType(dataType);
  return row ? row->letter : "YY";
}

std::string BitLenText(NEibHelfer::EBitLen bitLength) {
  const SBitLenRow* row = FindBitLen(bitLength);
  return row ? row->text : "XX";
}

std::string TypeSuffixText(NEibHelfer::EBitLen bitLength, EDataType dataType) {
  return DataTypeLetter(dataType) + BitLenText(bitLength);
}

NEibHelfer::EBitLen ParseBitLenSuffix(std::string suffix) {
  FoldToLower(suffix);
  // "%" gives the 8-bit length here, and ParseDataTypeLetter reads it as kTypeUnsigned.
  if (suffix == "%") return NEibHelfer::kBitLen8Bit;
  if (suffix.size() < 2) InternalError(111);
  // Everything after the first byte is the size: "f16" gives "16", code 5, and "c1400" gives
  // "1400", code 12.
  const std::string size = suffix.substr(1);
  for (const SBitLenRow& row : kBitLenRows)
    if (size == row.text) return row.code;
  return NEibHelfer::kBitLenNone;
}

EDataType ParseDataTypeLetter(std::string suffix) {
  FoldToLower(suffix);
  if (suffix == "%") return kTypeUnsigned;
  if (suffix.size() < 2) InternalError(112);
  for (const auto& entry : kSuffixLetters)
    if (suffix[0] == entry.letter) return entry.code;
  return kTypeNone;
}
