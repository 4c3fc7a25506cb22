/*
 * Checks a node's argument types against the rules of its kind, and derives its result type and
 * the expected type of each argument. Each query first resolves the kind into an SKindEntry,
 * either through a cache of gSignatureTable built once or directly from a given table. CheckCall
 * then applies the class tests, the same-type and forbidden-type rules, the argument count and the
 * result rule. ExpectedArgument answers one argument at a time, and CExpectedArgumentTypes holds
 * one entry and the first typed argument so that a walk over many arguments does not rescan them.
 */
#include "language/call_type_checks.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "language/type_class_checks.h"

namespace {

// The kind's entry; a kind without result rule is internal error `missing`.
SKindEntry LookUp(const CSignatureTable& table, int32_t kind, int missing) {
  // A kind without signature points at this shared empty list, so an entry's signature is never
  // null.
  static const TypeList kEmpty;
  auto rule = table.resultRule.find(kind);
  if (rule == table.resultRule.end()) InternalError(missing);
  // The argument rule and the count stay 0 when the table has no value for them.
  SKindEntry entry{rule->second, 0, 0, &kEmpty};
  if (auto it = table.argumentRule.find(kind); it != table.argumentRule.end()) entry.argumentRule = it->second;
  if (auto it = table.argumentCount.find(kind); it != table.argumentCount.end()) entry.count = it->second;
  if (auto it = table.signature.find(kind); it != table.signature.end()) entry.signature = &it->second;
  return entry;
}

// The entries of the program's own table, looked up once per kind: the type
// walk asks for them once or more per object.
class CProgramEntries {
 public:
  CProgramEntries() {
    const CSignatureTable& table = gSignatureTable;
    // resultRule is ordered (rbegin gives the largest key), so slot_ covers every kind from 0 to
    // the largest; an empty table gives an empty slot_.
    const int32_t last = table.resultRule.empty() ? -1 : table.resultRule.rbegin()->first;
    slot_.assign(static_cast<size_t>(std::max(last + 1, 0)), -1);
    for (const auto& [kind, rule] : table.resultRule) {
      // Negative kinds get no slot, and Of sends them to LookUp on every call.
      if (kind < 0) continue;
      slot_[static_cast<size_t>(kind)] = static_cast<int32_t>(entries_.size());
      // Every kind here has a result rule, so the missing code 0 is never raised.
      entries_.push_back(LookUp(table, kind, 0));
    }
  }

  // As LookUp in the program's table.
  SKindEntry Of(int32_t kind, int missing) const {
    if (kind >= 0 && static_cast<size_t>(kind) < slot_.size() && slot_[static_cast<size_t>(kind)] >= 0)
      return entries_[static_cast<size_t>(slot_[static_cast<size_t>(kind)])];
    // Kinds outside the cache fall through to LookUp, which raises `missing` for a kind without
    // result rule.
    return LookUp(gSignatureTable, kind, missing);
  }

 private:
  std::vector<int32_t> slot_;  // by kind: the index in entries_, -1 for none
  std::vector<SKindEntry> entries_;
};

SKindEntry ProgramLookUp(int32_t kind, int missing) {
  // Built on first use and never destroyed, like the table it copies.
  static const CProgramEntries* const entries = new CProgramEntries;
  return entries->Of(kind, missing);
}

bool IsSameTypeRule(int32_t argumentRule) {
  return argumentRule == SameType || argumentRule == SameFloatType || argumentRule == SameNumericType ||
         argumentRule == SameNonBitType || argumentRule == SameIntegerType;
}

void CheckEntries(const TypeList& types, size_t first, void (*check)(const STypeInfo&)) {
  for (size_t i = first; i < types.size(); ++i) check(types[i]);
}

// Every typed argument must have the bit length of the first typed one, and
// its data type where both have one.
void CheckSameType(const TypeList& types) {
  bool haveReference = false;
  STypeInfo reference;
  // types[0] is the node's own type, so the comparison starts with argument 0 in types[1].
  for (size_t i = 1; i < types.size(); ++i) {
    const STypeInfo& entry = types[i];
    // Untyped arguments take no part, neither as the reference nor as a compared entry.
    if (entry == gNoTypePair) continue;
    if (!haveReference) {
      reference = entry;
      haveReference = true;
      continue;
    }
    const bool sameLength = entry.bitLength == reference.bitLength;
    // A data type of 0 matches any data type, but the bit lengths must agree. Against a reference
    // of {5, 4}, an entry {5, 0} passes and {4, 2} fails.
    const bool sameType = entry.dataType == 0 || reference.dataType == 0 || entry.dataType == reference.dataType;
    if (sameLength && sameType) continue;
    // When the mismatching argument has no value, as from a function that returns nothing, it gets
    // its own message with code 28.
    if (entry.bitLength == NEibHelfer::kBitLenNoValue)
      throw NMeldungen::CRuntimeError(
          gCatalog.TranslateTypes("Funktion oder Ausdruck hat keinen R\xFC" "ckgabewert"), 28);
    throw NMeldungen::CRuntimeError(
        gCatalog.TranslateTypes("Benutzten Sie Konvertierungsfunktionen:\n Datentyp der Parameter nicht gleich. "
                                "Kontrollieren Sie auch die Zuweisung der Funktionsr\xFC" "ckgabe.") +
            " " + std::to_string(i - 1) + gCatalog.TranslateTypes("-tes Argument von "),
        14);
  }
}

void CheckForbiddenFirstType(const TypeList& types, const TypeList& signature) {
  // Only argument 0 is compared, against signature entry 1. Fewer than two entries on either side,
  // or an untyped argument 0, means no test is made.
  if (types.size() < 2 || types[1] == gNoTypePair || signature.size() < 2) return;
  if (types[1] == signature[1])
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Unerlaubter Argumenttyp in "), 40);
}

void CheckArgumentCount(int32_t count, size_t arguments) {
  // A positive count is exact, a negative one is a minimum of -count, and 0 allows any number:
  // count -2 accepts 2 or more arguments. The widening to int64_t keeps the negation from
  // overflowing.
  const bool fits = count > 0   ? arguments == static_cast<size_t>(count)
                    : count < 0 ? arguments >= static_cast<size_t>(-static_cast<int64_t>(count))
                                : true;
  if (!fits) throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Falsche Anzahl von Argumente von "), 10);
}

STypeInfo CheckCall(const SKindEntry& entry, const TypeList& types) {
  const int32_t result = entry.resultRule;
  const int32_t argument = entry.argumentRule;

  // The tests run in this fixed order and each one throws, so the first failing test decides the
  // message. Result-rule tests include the node's own type in types[0]; argument-rule tests start
  // at types[1].
  if (result == AllNumeric) CheckEntries(types, 0, CheckNumericType);
  if (result == AllInteger) CheckEntries(types, 0, CheckIntegerType);
  if (result == AllFloat) CheckEntries(types, 0, CheckFloatType);
  if (argument == SameFloatType) CheckEntries(types, 1, CheckFloatType);
  if (argument == SameNumericType) CheckEntries(types, 1, CheckNumericType);
  if (result == AllNonBit) CheckEntries(types, 0, CheckNonBitType);
  if (result == AllString) CheckEntries(types, 0, CheckStringType);
  if (argument == SameNonBitType) CheckEntries(types, 1, CheckNonBitType);
  if (argument == StringArguments) CheckEntries(types, 1, CheckStringType);

  if (IsSameTypeRule(argument)) CheckSameType(types);
  if (argument == ForbiddenFirstType) CheckForbiddenFirstType(types, *entry.signature);

  // ResultOfArgumentN returns argument N - 1 counted from 0, read at index result - 5:
  // ResultOfArgument2 (7) gives types[2], which is argument 1.
  if (result >= ResultOfArgument1 && result <= ResultOfArgument4) {
    // The count is checked before the empty-list test, so an empty list is first checked as zero
    // arguments.
    CheckArgumentCount(entry.count, types.empty() ? 0 : types.size() - 1);
    if (types.empty()) InternalError(105);
    const size_t index = static_cast<size_t>(result - 5);
    // A rule that names an argument the call does not have gives no type.
    return index < types.size() ? types[index] : gNoTypePair;
  }
  if (result == ResultFromSignature || result == ResultAndArgumentsFromSignature)
    return entry.signature->empty() ? gNoTypePair : (*entry.signature)[0];
  return gNoTypePair;
}

// The first argument (types[1] on) that has a data type; null when none has.
const STypeInfo* FirstTypedArgument(const TypeList& types) {
  for (size_t i = 1; i < types.size(); ++i)
    if (types[i].dataType != 0) return &types[i];
  return nullptr;
}

// The type argument k must have; `first` is the first argument with a data
// type (null for none), read by the same-type rules only.
STypeInfo ExpectedArgument(const SKindEntry& entry, const TypeList& types, unsigned k, const STypeInfo* first) {
  const int32_t result = entry.resultRule;
  const int32_t argument = entry.argumentRule;

  if (result == ArgumentsFromSignature || result == ResultAndArgumentsFromSignature) {
    const int64_t count = entry.count;
    // With count -2, a k of 3 or more gets no expected type, while k 0 to 2 read signature entries
    // 1 to 3.
    if (count < 0 && static_cast<int64_t>(k) > -count) return gNoTypePair;
    // Otherwise the signature must hold entry k + 1; a shorter one is internal error 106.
    if (entry.signature->size() <= static_cast<size_t>(k) + 1) InternalError(106);
    return (*entry.signature)[k + 1];
  }
  if (argument == ForbiddenFirstType) {
    // Runs the forbidden-type test for every argument asked about, yet returns no type.
    CheckForbiddenFirstType(types, *entry.signature);
    return gNoTypePair;
  }
  if (IsSameTypeRule(argument)) {
    if (first == nullptr) return gNoTypePair;
    // SameIntegerType also requires the first typed argument to be an integer type, and tests it
    // again on each question.
    if (argument == SameIntegerType) CheckIntegerType(*first);
    const size_t index = static_cast<size_t>(k) + 1;
    // The first typed argument's type is expected only while argument k is untyped or already has
    // that data type. Any other data type, or a k past the list, gets no expectation.
    if (index < types.size() && (types[index].dataType == 0 || types[index].dataType == first->dataType))
      return *first;
    return gNoTypePair;
  }
  return gNoTypePair;
}

// Whether ExpectedArgument reads `first`: a same-type rule, unless the
// signature gives the argument types.
bool ReadsFirstTyped(const SKindEntry& entry) {
  return IsSameTypeRule(entry.argumentRule) && entry.resultRule != ArgumentsFromSignature &&
         entry.resultRule != ResultAndArgumentsFromSignature;
}

// The same, searching the first typed argument itself.
STypeInfo ExpectedArgument(const SKindEntry& entry, const TypeList& types, unsigned k) {
  return ExpectedArgument(entry, types, k, ReadsFirstTyped(entry) ? FirstTypedArgument(types) : nullptr);
}

}  // namespace

STypeInfo CheckCallAndResultType(int32_t kind, const TypeList& types) {
  // 110 and 113 are the internal-error codes raised for a kind without result rule.
  return CheckCall(ProgramLookUp(kind, 110), types);
}

STypeInfo ExpectedArgumentType(int32_t kind, const TypeList& types, unsigned k) {
  return ExpectedArgument(ProgramLookUp(kind, 113), types, k);
}

STypeInfo CheckCallAndResultType(const CSignatureTable& table, int32_t kind, const TypeList& types) {
  return CheckCall(LookUp(table, kind, 110), types);
}

STypeInfo ExpectedArgumentType(const CSignatureTable& table, int32_t kind, const TypeList& types, unsigned k) {
  return ExpectedArgument(LookUp(table, kind, 113), types, k);
}

CExpectedArgumentTypes::CExpectedArgumentTypes(int32_t kind, const TypeList& types)
    : CExpectedArgumentTypes(ProgramLookUp(kind, 113), types) {}

CExpectedArgumentTypes::CExpectedArgumentTypes(const CSignatureTable& table, int32_t kind, const TypeList& types)
    : CExpectedArgumentTypes(LookUp(table, kind, 113), types) {}

CExpectedArgumentTypes::CExpectedArgumentTypes(const SKindEntry& entry, const TypeList& types)
    : entry_(entry), types_(types) {
  // For the other rules ExpectedArgument ignores the first typed argument, so it is not searched.
  if (!ReadsFirstTyped(entry)) return;
  if (const STypeInfo* first = FirstTypedArgument(types)) {
    typed_ = true;
    // Kept as a copy rather than a pointer into types_, because answers written into types_ can
    // make an earlier entry the first typed one.
    first_ = *first;
  }
}

STypeInfo CExpectedArgumentTypes::For(unsigned k) const {
  return ExpectedArgument(entry_, types_, k, typed_ ? &first_ : nullptr);
}
