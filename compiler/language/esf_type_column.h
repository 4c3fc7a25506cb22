// Reading the "Typ" column of the ETS group-address export.
#pragma once

#include <string>

#include "language/data_types.h"

// The data type of the EIS number ("EIS 5 'x' (2 Byte)" gives 4); 0 when the
// text does not start with the word "EIS" and a known number.
EDataType DataTypeFromEisText(std::string text);
// The bit length of the size in parentheses ("(2 Byte)" gives 5); 0 when
// the size is missing or not known.
NEibHelfer::EBitLen BitLenFromSizeText(std::string text);
