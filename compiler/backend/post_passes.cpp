#include "backend/post_passes.h"

#include <algorithm>
#include <unordered_set>

#include "backend/object_numbers.h"
#include "driver/error_exits.h"
#include "language/data_types.h"

namespace {

// The last object of o's source chain. A chain that runs into a loop ends
// at the last object before the loop closes.
SProgramObject* FinalSource(const SProgramObject* o) {
  std::unordered_set<const SProgramObject*> seen{o};
  SProgramObject* s = o->source;
  while (s->source != nullptr && seen.insert(s).second) s = s->source;
  return s;
}

void ReplaceAll(std::vector<SProgramObject*>& list, const SProgramObject* from, SProgramObject* to) {
  std::replace(list.begin(), list.end(), const_cast<SProgramObject*>(from), to);
}

// The source takes over the alias's dependents (up to a null entry, without
// itself), loses the alias as a dependent and takes over its gate.
void HandOverToSource(const SProgramObject* alias, SProgramObject* source) {
  std::vector<SProgramObject*>& deps = source->dependents;
  for (SProgramObject* d : alias->dependents) {
    if (d == nullptr) break;
    if (d != source) deps.push_back(d);
  }
  deps.erase(std::remove(deps.begin(), deps.end(), alias), deps.end());
  source->gate = alias->gate;
}

}  // namespace

void FillMissingDataTypes(ProgramObjectVector& objects) {
  for (SProgramObject* o : objects) {
    if (o == nullptr || o->dataType != 0) continue;
    if (o->kind == kKindGroupAddress) {
      o->dataType = DefaultDataTypeForBitLen(o->bitLength);
    } else if (o->kind == kKindInput) {
      if (o->inputs.empty() || o->inputs.front() == nullptr) InternalError(140);
      const SProgramObject* p = o->inputs.front();
      o->bitLength = p->bitLength;
      bool useDefault = p->dataType == 0 || p->bitLength <= NEibHelfer::kBitLen4Bit ||
                        p->bitLength == NEibHelfer::kBitLen14Byte;
      o->dataType = useDefault ? DefaultDataTypeForBitLen(p->bitLength) : p->dataType;
    }
  }
}

void FoldSourceObjects(ProgramObjectVector& objects) {
  NumberObjects(objects);
  for (SProgramObject* o : objects) {
    if (o == nullptr || o->source == nullptr) continue;
    SProgramObject* s = FinalSource(o);
    for (SProgramObject* x : objects) {
      if (x == nullptr || x == o) continue;
      if (x == s) {
        HandOverToSource(o, s);
      } else {
        ReplaceAll(x->dependents, o, s);
        ReplaceAll(x->inputs, o, s);
      }
    }
  }
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](const SProgramObject* o) { return o && o->HasSourceObject(); }),
                objects.end());
  NumberObjects(objects);
}
