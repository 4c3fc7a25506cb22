/*
 * Defines the out-of-line parts of program objects: walk marks, giving back the object's store
 * entries when it goes, merging data types with conflict checks, and flagging an initial read.
 */
#include "parser/objects/program_object.h"


#include "core/catalog.h"
#include "core/messages.h"
#include "parser/objects/dependency_levels.h"
#include "parser/objects/kinds_below.h"

namespace {

[[noreturn]] void ThrowWrongType() {
  throw NMeldungen::CRuntimeError(gCatalog.TranslateTypes("Falscher Datentyp"), 12);
}

}  // namespace

std::uint64_t NewWalkMark() {
  // Starts at 0 and is incremented before use, so no mark returned equals a fresh object's
  // walkMark of 0.
  static std::uint64_t mark = 0;
  return ++mark;
}

SProgramObject::~SProgramObject() {
  ForgetLevelSources(*this);
  ForgetInputOf(*this);
}

bool SProgramObject::DependsOnKind(int k) const {
  return WalkBelow(this, [k](const SProgramObject* object) { return object->kind == k; });
}

bool SProgramObject::MergeDataType(int b, int t) {
  // The bit length is merged before the type is checked, so a later type conflict throws with b
  // already written.
  if (b != 0) {
    if (bitLength != 0 && bitLength != b) ThrowWrongType();
    bitLength = b;
    bitLengthSet = true;
  }
  // A constant keeps the type its literal gave it, set flag or not.
  if (kind == kKindConstant && t != 0 && t != dataType) ThrowWrongType();
  if (t != 0) {
    if (dataTypeSet && dataType != t) ThrowWrongType();
    dataType = t;
    dataTypeSet = true;
  }
  // Once set it is never cleared here.
  if (bitLengthSet && dataTypeSet) typeComplete = true;
  return b != 0 || t != 0;
}

bool SProgramObject::MarkInitialRead(const std::string& n) {
  if (kind != kKindGroupAddress || name != n) return false;
  initialRead = true;
  return true;
}
