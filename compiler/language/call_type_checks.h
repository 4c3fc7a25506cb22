// The type checks of one call (or operator, or other node) against the
// signature table: the result type of the whole node and the expected type
// of each argument.
#pragma once

#include <cstdint>

#include "language/data_types.h"
#include "language/signature_table.h"

// How the result type of a kind is found and which class test applies to
// the whole node.
enum EResultRule : int32_t {
  AllFloat = 2,
  AllNumeric = 3,
  AllNonBit = 4,
  AllString = 5,
  ResultOfArgument1 = 6,
  ResultOfArgument2 = 7,
  ResultOfArgument3 = 8,
  ResultOfArgument4 = 9,
  ResultFromSignature = 10,
  ArgumentsFromSignature = 11,
  ResultAndArgumentsFromSignature = 12,
  NoResultRule = 13,
  AllInteger = 15,
};

// How the argument types of a kind are tested against each other.
enum EArgumentRule : int32_t {
  SameType = 1,
  SameFloatType = 2,
  SameNumericType = 3,
  SameNonBitType = 4,
  StringArguments = 5,
  NoArgumentRule = 13,
  ForbiddenFirstType = 14,
  SameIntegerType = 15,
};

// `types`: [0] the node's own type, [k + 1] the type of argument k.
// Tests the node and returns its result type ({0, 0} where none follows).
STypeInfo CheckCallAndResultType(int32_t kind, const TypeList& types);
// The type argument k must have; {0, 0} accepts any type.
STypeInfo ExpectedArgumentType(int32_t kind, const TypeList& types, unsigned k);

// The same, read from `table` instead of gSignatureTable.
STypeInfo CheckCallAndResultType(const CSignatureTable& table, int32_t kind, const TypeList& types);
STypeInfo ExpectedArgumentType(const CSignatureTable& table, int32_t kind, const TypeList& types, unsigned k);
