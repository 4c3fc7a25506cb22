#include "backend/post_passes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/object_numbers.h"
#include "core/error_exits.h"
#include "language/data_types.h"
#include "parser/objects/object_placement.h"

namespace {

// The last object of o's source chain. A chain that runs into a loop ends
// at the last object before the loop closes.
SProgramObject* FinalSource(const SProgramObject* o) {
  const std::uint64_t seen = NewWalkMark();
  o->walkMark = seen;
  SProgramObject* s = o->Source();
  while (s->Source() != nullptr && s->walkMark != seen) {
    s->walkMark = seen;
    s = s->Source();
  }
  return s;
}

// The source takes over the alias's dependents (up to a null entry, without
// itself) and its gate, unless the source is of a kind that is never gated
// (an input() object, an address, a slow function...), which keeps its own.
// The source loses the alias as a dependent later, together with every
// other alias handed over to it, in one pass over its list
// (DropHandedOverAliases): a pass for each alias of a source that many
// aliases share cost their square.
void HandOverToSource(const SProgramObject* alias, SProgramObject* source) {
  CObjectList& deps = source->dependents;
  for (SProgramObject* d : alias->dependents) {
    if (d == nullptr) break;
    if (d != source) deps.push_back(d);
  }
  if (KindTakesGate(source->kind)) source->gate = alias->gate;
}

// Takes out of each source's dependents the aliases handed over to it;
// `handedTo` holds, by number, the source an alias of the list was handed
// over to, -1 for none.
void DropHandedOverAliases(const ProgramObjectVector& objects, const std::vector<int>& handedTo,
                           const std::vector<int>& sources) {
  for (int number : sources) {
    CObjectList& deps = objects[static_cast<std::size_t>(number)]->dependents;
    deps.erase(std::remove_if(deps.begin(), deps.end(),
                              [&](const SProgramObject* d) {
                                return d != nullptr && gObjectNumberMap.count(d) != 0 &&
                                       d->number < objects.size() && objects[d->number] == d &&
                                       handedTo[d->number] == number;
                              }),
               deps.end());
  }
}

// For every alias of the list: the objects of the list whose dependents or
// inputs may name it (a superset, with repeats). Only aliases are looked up.
class CReferrers {
 public:
  explicit CReferrers(const ProgramObjectVector& objects) : slot_(objects.size(), -1) {
    int aliases = 0;
    for (const SProgramObject* o : objects) {
      if (o != nullptr && o->Source() != nullptr && slot_[o->number] < 0) slot_[o->number] = aliases++;
    }
    referrers_.resize(static_cast<std::size_t>(aliases));
    if (aliases == 0) return;
    for (SProgramObject* x : objects) {
      if (x == nullptr) continue;
      for (const SProgramObject* y : x->dependents) Add(y, x);
      for (const SProgramObject* y : x->inputs) Add(y, x);
    }
  }

  bool Empty() const { return referrers_.empty(); }

  // `x` names `y` from now on.
  void Add(const SProgramObject* y, SProgramObject* x) {
    if (y == nullptr || y->Source() == nullptr || gObjectNumberMap.count(y) == 0) return;
    std::vector<SProgramObject*>& list = referrers_[static_cast<std::size_t>(slot_[y->number])];
    if (list.empty() || list.back() != x) list.push_back(x);
  }

  // The referrers of an alias of the list.
  const std::vector<SProgramObject*>& Of(const SProgramObject* alias) const {
    return referrers_[static_cast<std::size_t>(slot_[alias->number])];
  }

 private:
  std::vector<int> slot_;  // by number: the alias's index in referrers_, -1 for none
  std::vector<std::vector<SProgramObject*>> referrers_;
};

// Replaces `from` by `to` in the lists of `x`; true when there was one.
// With `dropDependent`, `from` leaves x's dependents instead of being
// replaced there.
bool ReplaceAll(SProgramObject* x, const SProgramObject* from, SProgramObject* to, bool dropDependent) {
  if (dropDependent) {
    CObjectList& deps = x->dependents;
    deps.erase(std::remove(deps.begin(), deps.end(), from), deps.end());
  }
  bool replaced = false;
  for (CObjectList* list : {&x->dependents, &x->inputs}) {
    for (SProgramObject*& entry : *list) {
      if (entry == from) {
        entry = to;
        replaced = true;
      }
    }
  }
  return replaced;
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
  // Every alias, in list order, is replaced by its final source in the lists
  // of every other object of the list but that source, and each time the
  // source stands in the list it takes over the alias's dependents. Only the
  // objects that name the alias are visited.
  NumberObjects(objects);
  CReferrers referrers(objects);
  if (referrers.Empty()) return;
  std::vector<int> timesListed(objects.size(), 0);
  for (const SProgramObject* o : objects) {
    if (o != nullptr) ++timesListed[o->number];
  }
  std::vector<int> handedTo(objects.size(), -1);
  std::vector<int> sources;  // the numbers of the sources aliases were handed over to, once each
  std::vector<char> isSource(objects.size(), 0);
  for (SProgramObject* o : objects) {
    if (o == nullptr || o->Source() == nullptr) continue;
    SProgramObject* s = FinalSource(o);
    if (s == o) continue;
    // A source that is never gated (an input() object shared by every
    // statement that reads the address, a group address...) does not take
    // the alias's gate: the gate keeps neither the alias nor the source as
    // a dependent.
    const bool sourceTakesGate = KindTakesGate(s->kind);
    for (SProgramObject* x : referrers.Of(o)) {
      if (x == o || x == s) continue;
      if (ReplaceAll(x, o, s, !sourceTakesGate && x == o->gate)) referrers.Add(s, x);
    }
    const int handOvers = gObjectNumberMap.count(s) != 0 ? timesListed[s->number] : 0;
    for (int k = 0; k < handOvers; ++k) HandOverToSource(o, s);
    if (handOvers > 0) {
      handedTo[o->number] = static_cast<int>(s->number);
      if (!isSource[s->number]) {
        isSource[s->number] = 1;
        sources.push_back(static_cast<int>(s->number));
      }
      for (const SProgramObject* d : o->dependents) {
        if (d == nullptr) break;
        referrers.Add(d, s);
      }
    }
  }
  DropHandedOverAliases(objects, handedTo, sources);
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](const SProgramObject* o) { return o && o->HasSourceObject(); }),
                objects.end());
  NumberObjects(objects);
}
