/*
 * Splits a typed literal into number and type suffix, finds the suffix's value limits, and turns a
 * checked literal into a constant object placed under its parent.
 */
#include "parser/rules/literal_constant.h"

#include "core/catalog.h"
#include "core/messages.h"
#include "language/data_types.h"
#include "parser/objects/object_placement.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kInvalidTypeCode = 18;
constexpr std::size_t kSuffixLength = 3;

}  // namespace

const SValueLimits& LiteralSuffixLimits(const std::string& suffix) {
  auto it = gTypeLimitsBySuffix.find(suffix);
  if (it == gTypeLimitsBySuffix.end()) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Ung\xFCltiger Datentyp"), kInvalidTypeCode);
  }
  return it->second;
}

SProgramObject* PlaceLiteralConstant(const SLiteralConstant& literal, ProgramObjectVector& objects,
                                     const SWalkContext& context) {
  DefineSymbolObject(literal.name, objects, kKindConstant, ParseDataTypeLetter(literal.suffix),
                     ParseBitLenSuffix(literal.suffix), true);
  // The constant is looked up by name rather than taken from the definition, so a literal written
  // twice resolves to the one constant made the first time.
  const int index = FindImportedAddressObject(literal.name, objects);
  PlaceObject(objects, index, context.parentIndex, context.asInput, context.notifyParent, context.notifyChild,
              context.targetIndex, context.recordOwner, context.gateIndex);
  SProgramObject* constant = objects[static_cast<std::size_t>(index)];
  RegisterObjectText(constant, literal.registered);
  return constant;
}

std::string TypedLiteralSuffix(const std::string& text) {
  // For "255u08" the suffix is "u08" and the number "255"; a text shorter than three characters is
  // all suffix and gives an empty number.
  if (text.size() < kSuffixLength) return LowerCaseText(text);
  return LowerCaseText(text.substr(text.size() - kSuffixLength));
}

std::string TypedLiteralNumber(const std::string& text) {
  if (text.size() < kSuffixLength) return std::string();
  return text.substr(0, text.size() - kSuffixLength);
}

std::string LowerCaseText(std::string text) {
  for (char& c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Only ASCII A to Z change; bytes above 127 stay as they are, whatever the locale.
    if (u >= 'A' && u <= 'Z') c = static_cast<char>(u - 'A' + 'a');
  }
  return text;
}
