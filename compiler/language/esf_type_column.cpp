/*
 * Reads the data type and the bit length of an ETS type column from its text. The type comes from
 * a word-split "EIS n" name looked up in one table, and the length from a size in parentheses
 * looked up in another.
 */
#include "language/esf_type_column.h"

#include <vector>

namespace {

// Splits at any of the separator bytes; empty pieces are dropped.
std::vector<std::string> SplitDroppingEmpty(const std::string& text, const std::string& separators) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (separators.find(c) != std::string::npos) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no separator after it, so it is kept here.
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

const struct {
  const char* number;
  EDataType type;
} kEisTypes[] = {
    {"1", 1},  {"2", 1},  {"3", 7},  {"4", 8},  {"5", 4},
    {"6", 2},  {"7", 1},  {"8", 1},  {"9", 4},  {"10", 2},
    {"11", 2}, {"12", 2}, {"13", 5}, {"14", 2}, {"15", 6},
};

const struct {
  const char* size;
  NEibHelfer::EBitLen bitLength;
} kSizeTexts[] = {
    {"1 bit", 1},   {"2 bit", 2},   {"4 bit", 3},  {"8 bit", 4},  {"16 bit", 5},
    {"24 bit", 6},  {"32 bit", 7},  {"64 bit", 10}, {"112 bit", 11},
    {"1 byte", 4},  {"2 byte", 5},  {"3 byte", 6}, {"4 byte", 7}, {"8 byte", 10},
    {"14 byte", 11},
};

}  // namespace

EDataType DataTypeFromEisText(std::string text) {
  const std::vector<std::string> words = SplitDroppingEmpty(text, " ");
  // Example: "EIS  5" splits into EIS and 5 and gives 4, float. "EIS" alone, or any other first
  // word, gives 0.
  if (words.size() < 2 || words[0] != "EIS") return kTypeNone;
  for (const auto& row : kEisTypes)
    if (words[1] == row.number) return row.type;
  return kTypeNone;
}

NEibHelfer::EBitLen BitLenFromSizeText(std::string text) {
  // The size is the second piece: "x (2 Byte)" splits into "x " and "2 Byte", which folds to "2
  // byte" and gives code 5.
  const std::vector<std::string> pieces = SplitDroppingEmpty(text, "()");
  if (pieces.size() < 2) return NEibHelfer::kBitLenNone;
  std::string size = pieces[1];
  for (char& c : size) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') c = static_cast<char>(u - 'A' + 'a');
  }
  for (const auto& row : kSizeTexts)
    if (size == row.size) return row.bitLength;
  return NEibHelfer::kBitLenNone;
}
