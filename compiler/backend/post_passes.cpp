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

// Where an alias stands: an entry of an object's dependents or inputs.
struct SEntryPlace {
  SProgramObject* x;
  std::uint32_t index;
  bool input;
  SProgramObject*& Entry() const { return input ? x->inputs[index] : x->dependents[index]; }
};

// For every alias of the list: the entries of the objects of the list that
// name it, or named it once (a superset). Only aliases are looked up. An
// entry is replaced in place and never moves, so folding an alias visits
// the entries that name it and no others: a scan of a whole list for each
// alias it names would cost the square of their number where one object
// names many.
class CAliasPlaces {
 public:
  explicit CAliasPlaces(const ProgramObjectVector& objects) : slot_(objects.size(), -1) {
    int aliases = 0;
    for (const SProgramObject* o : objects) {
      if (o != nullptr && o->Source() != nullptr && slot_[o->number] < 0) slot_[o->number] = aliases++;
    }
    places_.resize(static_cast<std::size_t>(aliases));
    if (aliases == 0) return;
    for (SProgramObject* x : objects) {
      if (x == nullptr) continue;
      for (std::uint32_t i = 0; i < x->dependents.size(); ++i) Add(x->dependents[i], {x, i, false});
      for (std::uint32_t i = 0; i < x->inputs.size(); ++i) Add(x->inputs[i], {x, i, true});
    }
  }

  bool Empty() const { return places_.empty(); }

  // `place` names `y` from now on.
  void Add(const SProgramObject* y, SEntryPlace place) {
    if (y == nullptr || y->Source() == nullptr || gObjectNumberMap.count(y) == 0) return;
    places_[static_cast<std::size_t>(slot_[y->number])].push_back(place);
  }

  // The entries that may name an alias of the list.
  const std::vector<SEntryPlace>& Of(const SProgramObject* alias) const {
    return places_[static_cast<std::size_t>(slot_[alias->number])];
  }

 private:
  std::vector<int> slot_;  // by number: the alias's index in places_, -1 for none
  std::vector<std::vector<SEntryPlace>> places_;
};

// The source takes over the alias's dependents (up to a null entry, without
// itself and without those left out) and its gate, unless the source is of
// a kind that is never gated (an input() object, an address, a slow
// function...), which keeps its own. The source loses the alias as a
// dependent later, together with every other alias handed over to it, in
// one pass over its list (DropHandedOverAliases): a pass for each alias of
// a source that many aliases share cost their square.
void HandOverToSource(const SProgramObject* alias, SProgramObject* source, const SProgramObject* leftOut,
                      CAliasPlaces& places) {
  CObjectList& deps = source->dependents;
  for (SProgramObject* d : alias->dependents) {
    if (d == nullptr) break;
    if (d == source || d == leftOut) continue;
    places.Add(d, {source, static_cast<std::uint32_t>(deps.size()), false});
    deps.push_back(d);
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
  CAliasPlaces places(objects);
  if (places.Empty()) return;
  std::vector<int> timesListed(objects.size(), 0);
  for (const SProgramObject* o : objects) {
    if (o != nullptr) ++timesListed[o->number];
  }
  std::vector<int> handedTo(objects.size(), -1);
  std::vector<int> sources;  // the numbers of the sources aliases were handed over to, once each
  std::vector<char> isSource(objects.size(), 0);
  // An alias that leaves a gate's dependents is marked there and taken out
  // once the fold is done, so that no entry moves meanwhile; until then
  // every reader of those lists passes over the mark.
  SProgramObject leftOut;
  std::vector<SProgramObject*> withLeftOut;
  for (SProgramObject* o : objects) {
    if (o == nullptr || o->Source() == nullptr) continue;
    // The final source folds into nothing: it has no source, or it stands
    // in a loop of sources and is its own final source. So an entry that
    // names it is never replaced again.
    SProgramObject* s = FinalSource(o);
    if (s == o) continue;
    // A source that is never gated (an input() object shared by every
    // statement that reads the address, a group address...) does not take
    // the alias's gate: the gate keeps neither the alias nor the source as
    // a dependent.
    const bool sourceTakesGate = KindTakesGate(s->kind);
    for (std::size_t k = 0; k < places.Of(o).size(); ++k) {
      const SEntryPlace place = places.Of(o)[k];
      SProgramObject*& entry = place.Entry();
      if (place.x == o || place.x == s || entry != o) continue;
      if (!place.input && !sourceTakesGate && place.x == o->gate) {
        if (withLeftOut.empty() || withLeftOut.back() != place.x) withLeftOut.push_back(place.x);
        entry = &leftOut;
      } else {
        entry = s;
      }
    }
    const int handOvers = gObjectNumberMap.count(s) != 0 ? timesListed[s->number] : 0;
    for (int k = 0; k < handOvers; ++k) HandOverToSource(o, s, &leftOut, places);
    if (handOvers > 0) {
      handedTo[o->number] = static_cast<int>(s->number);
      if (!isSource[s->number]) {
        isSource[s->number] = 1;
        sources.push_back(static_cast<int>(s->number));
      }
    }
  }
  for (SProgramObject* x : withLeftOut) {
    CObjectList& deps = x->dependents;
    deps.erase(std::remove(deps.begin(), deps.end(), &leftOut), deps.end());
  }
  DropHandedOverAliases(objects, handedTo, sources);
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](const SProgramObject* o) { return o && o->HasSourceObject(); }),
                objects.end());
  NumberObjects(objects);
}
