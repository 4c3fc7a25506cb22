// The type of a value: a bit-length code and a data-type code, and the type
// suffixes ("u08", "f16", "c1400", "%") that spell them in program text.
// The codes are written into the program file and keep their numbers.
#pragma once

#include <string>

// Data-type code: 0 none, 1 b bits, 2 u unsigned, 3 s signed, 4 f float,
// 5 single character (only from the ETS type column), 6 c string, 7 t time,
// 8 d date, 9 y date and time.
using EDataType = int;

constexpr EDataType kTypeNone = 0;
constexpr EDataType kTypeBits = 1;
constexpr EDataType kTypeUnsigned = 2;
constexpr EDataType kTypeSigned = 3;
constexpr EDataType kTypeFloat = 4;
constexpr EDataType kTypeCharacter = 5;
constexpr EDataType kTypeString = 6;
constexpr EDataType kTypeTime = 7;
constexpr EDataType kTypeDate = 8;
constexpr EDataType kTypeDateTime = 9;

namespace NEibHelfer {

// Bit-length code: 0 none, 1..7 for 1, 2, 4, 8, 16, 24, 32 bits, 8 and 9
// reserved, 10 64 bits, 11 14 bytes, 12 1400 bytes, 256 no value.
using EBitLen = int;

constexpr EBitLen kBitLenNone = 0;
constexpr EBitLen kBitLen1Bit = 1;
constexpr EBitLen kBitLen2Bit = 2;
constexpr EBitLen kBitLen4Bit = 3;
constexpr EBitLen kBitLen8Bit = 4;
constexpr EBitLen kBitLen16Bit = 5;
constexpr EBitLen kBitLen24Bit = 6;
constexpr EBitLen kBitLen32Bit = 7;
constexpr EBitLen kBitLen64Bit = 10;
constexpr EBitLen kBitLen14Byte = 11;
constexpr EBitLen kBitLen1400Byte = 12;
constexpr EBitLen kBitLenNoValue = 256;

}  // namespace NEibHelfer

// The full type of a value, bit length FIRST.
struct STypeInfo {
  NEibHelfer::EBitLen bitLength = 0;
  EDataType dataType = 0;

  friend bool operator==(const STypeInfo& a, const STypeInfo& b) {
    return a.bitLength == b.bitLength && a.dataType == b.dataType;
  }
  friend bool operator!=(const STypeInfo& a, const STypeInfo& b) { return !(a == b); }
};

// No type; as an expected argument type: any type is accepted.
constexpr STypeInfo gNoTypePair{0, 0};
// No value: the result of a function that returns nothing.
constexpr STypeInfo gNoValuePair{256, 0};

// Default data type of a bit length (0 where it has none).
EDataType DefaultDataTypeForBitLen(NEibHelfer::EBitLen bitLength);
// "Unknown" for bit length 0, "b".."y" and "Charakter" for types 1..9,
// otherwise the name of the bit length's default type.
std::string DataTypeName(EDataType dataType, NEibHelfer::EBitLen bitLength);
// The suffix letter: "b", "u", "s", "f", "c", "t", "d", "dt"; "YY" otherwise.
std::string DataTypeLetter(EDataType dataType);
// The suffix size: "01".."32", "64", "14", "1400"; "XX" otherwise.
std::string BitLenText(NEibHelfer::EBitLen bitLength);
// DataTypeLetter + BitLenText.
std::string TypeSuffixText(NEibHelfer::EBitLen bitLength, EDataType dataType);

// Read a type suffix (any case). A text of fewer than two bytes other than
// "%" is internal error 111 / 112; a size or letter that matches nothing
// gives 0.
NEibHelfer::EBitLen ParseBitLenSuffix(std::string suffix);
EDataType ParseDataTypeLetter(std::string suffix);
