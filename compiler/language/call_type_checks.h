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
// The type argument k must have; {0, 0} accepts any type. For the
// same-type rules each answer searches the arguments: a loop over all the
// arguments of a node asks CExpectedArgumentTypes (below) instead.
STypeInfo ExpectedArgumentType(int32_t kind, const TypeList& types, unsigned k);

// The same, read from `table` instead of gSignatureTable.
STypeInfo CheckCallAndResultType(const CSignatureTable& table, int32_t kind, const TypeList& types);
STypeInfo ExpectedArgumentType(const CSignatureTable& table, int32_t kind, const TypeList& types, unsigned k);

// A kind's rules as the signature table gives them.
struct SKindEntry {
  int32_t resultRule;
  int32_t argumentRule;
  int32_t count;
  const TypeList* signature;  // empty list when the kind has none
};

// The answers of ExpectedArgumentType for every argument of one node, each
// in constant time: the first argument with a data type, which the
// same-type rules compare against, is searched once per node rather than
// once per argument (a call may have tens of thousands of arguments, none
// of them typed). `types` stays referenced and may change between two
// questions only as the type walk changes it: entry k + 1 set to the
// answer for k. That keeps the first typed entry's type, though not
// its place.
class CExpectedArgumentTypes {
 public:
  CExpectedArgumentTypes(int32_t kind, const TypeList& types);
  CExpectedArgumentTypes(const CSignatureTable& table, int32_t kind, const TypeList& types);

  // As ExpectedArgumentType(kind, types, k), errors included.
  STypeInfo For(unsigned k) const;

 private:
  CExpectedArgumentTypes(const SKindEntry& entry, const TypeList& types);

  SKindEntry entry_;
  const TypeList& types_;
  bool typed_ = false;  // an argument has a data type
  STypeInfo first_;     // the first one that has, when typed_
};
