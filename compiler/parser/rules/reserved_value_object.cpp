// The reserved value object of write: the value argument may be built into
// it; when nothing was, it leaves the object list again.
#include <algorithm>

#include "parser/objects/object_positions.h"
#include "parser/rules/call_families.h"

bool IsUntouchedObject(const SProgramObject& object) {
  return object.name.empty() && object.text.empty() && object.value.empty() && !object.dataTypeSet &&
         !object.typeComplete && !object.predefined && object.dataType == 0 && object.bitLength == 0 &&
         object.kind == kKindUnassigned;
}

void ReleaseReservedObject(ProgramObjectVector& objects, SProgramObject* reserved) {
  // A write nested in the value of this one, which took the same object as
  // its own reserved one, may have taken it out already: it is marked, so
  // that it is not looked for through the whole list.
  if (reserved == nullptr || reserved->released || !IsUntouchedObject(*reserved)) return;
  // The object stands shortly before the end: the call object, the
  // arguments' objects and the message-out object follow it.
  auto it = std::find(objects.rbegin(), objects.rend(), reserved);
  if (it == objects.rend()) return;
  const auto erased = std::next(it).base();
  const std::size_t position = static_cast<std::size_t>(erased - objects.begin());
  objects.erase(erased);
  NoteObjectErased(objects, position, reserved);
  reserved->released = true;
}
