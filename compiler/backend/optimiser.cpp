#include "backend/optimiser.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <unordered_map>
#include <vector>

#include "backend/dependency_order.h"
#include "backend/object_block_counts.h"
#include "backend/object_numbers.h"
#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/pointer_set.h"
#include "core/settings.h"
#include "language/language_tables.h"

namespace {

// The kind sets that the optimiser asks about for every object, as bits by
// kind.
enum EKindBit : uint8_t {
  kEventBit = 1,
  kActionBit = 2,
  kAddressBit = 4,
  kTelegramBit = 8,
  kBusBit = 16,
  kSlowBit = 32,
  kFlashWriteBit = 64,
};

class CKindBits {
 public:
  CKindBits() {
    Add(gEventFunctionSet, kEventBit);
    Add(gActionFunctionSet, kActionBit);
    Add(gAddressKindSet, kAddressBit);
    Add(gTelegramFunctionSet, kTelegramBit);
    Add(gBusFunctionSet, kBusBit);
    Add(gSlowFunctionSet, kSlowBit);
    Add(gFlashWriteFunctionSet, kFlashWriteBit);
  }

  bool Has(int kind, EKindBit bit) const {
    return kind >= 0 && static_cast<size_t>(kind) < bits_.size() && (bits_[static_cast<size_t>(kind)] & bit) != 0;
  }

 private:
  void Add(const KindSet& kinds, EKindBit bit) {
    for (KindNumber kind : kinds) {
      if (kind < 0) continue;  // no object has a negative kind
      if (static_cast<size_t>(kind) >= bits_.size()) bits_.resize(static_cast<size_t>(kind) + 1, 0);
      bits_[static_cast<size_t>(kind)] |= bit;
    }
  }

  std::vector<uint8_t> bits_;
};

bool HasKindBit(int kind, EKindBit bit) {
  // Built on first use from the tables, which never change.
  static const CKindBits* const bits = new CKindBits;
  return bits->Has(kind, bit);
}

}  // namespace

void SProgramObject::DropAddressDependencies() {
  if (HasKindBit(kind, kAddressBit)) {
    gate = nullptr;
    return;
  }
  if (kind == kKindIf || kind == kKindElse) {
    auto isAddress = [](const SProgramObject* d) { return d != nullptr && HasKindBit(d->kind, kAddressBit); };
    dependents.erase(std::remove_if(dependents.begin(), dependents.end(), isAddress), dependents.end());
  }
}

namespace {

constexpr int kKindAfterc = 0xfff9;
constexpr int kKindDelayc = 0xfffa;
constexpr int kKindAfter = 0x88;
constexpr int kKindDelay = 0x4f;

// The objects of the list by id, the id being an object's number, its
// position when the ordering starts. An object that stands in the list twice
// is known by its last position.
struct SObjectGraph {
  explicit SObjectGraph(const ProgramObjectVector& list) : objects(list) {
    NumberObjects(objects);
    std::size_t ids = 0;
    for (const SProgramObject* o : objects) {
      if (o != nullptr) ids += o->dependents.size();
    }
    dependents.Reserve(objects.size(), ids);
    for (const SProgramObject* o : objects) {
      if (o != nullptr) {
        for (const SProgramObject* d : o->dependents) {
          if (d == nullptr) break;
          dependents.Add(IdOf(d));
        }
      }
      dependents.EndList();
    }
  }

  static int IdOf(const SProgramObject* o) {
    return gObjectNumberMap.count(o) != 0 ? static_cast<int>(o->number) : kOutsideList;
  }

  const ProgramObjectVector& objects;
  CDependentLists dependents;  // up to the first null entry
};

// A doubly linked order of ids whose labels compare like positions.
class COrderedList {
 public:
  explicit COrderedList(const std::vector<int>& order) : next_(order.size()), prev_(order.size()), label_(order.size()) {
    const int n = static_cast<int>(order.size());
    for (int i = 0; i < n; ++i) {
      prev_[order[i]] = i > 0 ? order[i - 1] : -1;
      next_[order[i]] = i + 1 < n ? order[i + 1] : -1;
    }
    head_ = n > 0 ? order[0] : -1;
    Relabel();
  }

  int Head() const { return head_; }
  int Next(int id) const { return next_[id]; }
  bool Before(int a, int b) const { return label_[a] < label_[b]; }

  // Takes `id` out and puts it directly before `target`, which is not the
  // head and not `id`.
  void MoveBefore(int id, int target) {
    Unlink(id);
    const int left = prev_[target];
    if (label_[target] - label_[left] < 2) RelabelAround(left);
    prev_[id] = left;
    next_[id] = target;
    next_[left] = id;
    prev_[target] = id;
    label_[id] = label_[left] + (label_[target] - label_[left]) / 2;
  }

  std::vector<int> Order() const {
    std::vector<int> order;
    for (int id = head_; id != -1; id = next_[id]) order.push_back(id);
    return order;
  }

 private:
  void Unlink(int id) {
    if (prev_[id] != -1) next_[prev_[id]] = next_[id];
    if (next_[id] != -1) prev_[next_[id]] = prev_[id];
    if (head_ == id) head_ = next_[id];
    prev_[id] = next_[id] = -1;
  }

  void Relabel() {
    const uint64_t step = std::numeric_limits<uint64_t>::max() / (next_.size() + 2);
    uint64_t label = step;
    for (int id = head_; id != -1; id = next_[id], label += step) label_[id] = label;
  }

  // Makes room behind `anchor`: spreads the ids of the smallest aligned
  // range of labels around it that is sparse enough (the range of 2^i
  // labels holding fewer than (4/3)^i ids, the new one counted) evenly over
  // that range. Moves into one place again and again cost a logarithm each
  // so, where spreading the whole list each time the gap closed cost a pass
  // over it every few dozen moves.
  void RelabelAround(int anchor) {
    const uint64_t at = label_[anchor];
    int first = anchor;
    int last = anchor;
    uint64_t count = 1;
    double room = 4.0 / 3.0;
    for (int bits = 1; bits < 64; ++bits, room *= 4.0 / 3.0) {
      const uint64_t size = uint64_t{1} << bits;
      const uint64_t lo = at & ~(size - 1);
      const uint64_t hi = lo + (size - 1);
      while (prev_[first] != -1 && label_[prev_[first]] >= lo) {
        first = prev_[first];
        ++count;
      }
      while (next_[last] != -1 && label_[next_[last]] <= hi) {
        last = next_[last];
        ++count;
      }
      if (static_cast<double>(count + 1) > room) continue;
      const uint64_t step = size / (count + 1);
      uint64_t label = lo + step;
      for (int id = first;; id = next_[id], label += step) {
        label_[id] = label;
        if (id == last) break;
      }
      return;
    }
    Relabel();
  }

  std::vector<int> next_;
  std::vector<int> prev_;
  std::vector<uint64_t> label_;
  int head_ = -1;
};

bool Contains(const CObjectList& list, const SProgramObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

// The event and action pass over the order of the dependent-first pass: an
// event object leaves the dependents of its inputs; an action object moves
// to directly before its last dependent, and the object that slides into
// its place is passed over. Event objects are taken out of the dependent
// lists at the end; until then an entry counts as gone once its event object
// has been met.
std::vector<int> PlaceEventsAndActions(const SObjectGraph& graph, const std::vector<int>& order) {
  const ProgramObjectVector& objects = graph.objects;
  COrderedList list(order);
  const uint64_t eventMet = NewWalkMark();
  std::vector<SProgramObject*> holders;
  // The inputs of an event met that has many (readudp over many variables),
  // as a set: each of them asks it about every one of its dependents.
  std::unordered_map<const SProgramObject*, CPointerSet<SProgramObject>> manyInputs;
  auto gone = [&](const SProgramObject* holder, const SProgramObject* dep) {
    if (dep == nullptr || dep->walkMark != eventMet) return false;
    const auto set = manyInputs.find(dep);
    return set != manyInputs.end() ? set->second.Contains(holder) : Contains(dep->inputs, holder);
  };

  int id = list.Head();
  while (id != -1) {
    const SProgramObject* o = objects[id];
    if (o != nullptr && HasKindBit(o->kind, kEventBit)) {
      o->walkMark = eventMet;
      for (SProgramObject* input : o->inputs) {
        if (input != nullptr) holders.push_back(input);
      }
      if (o->inputs.size() > 16) {
        CPointerSet<SProgramObject>& set = manyInputs[o];
        for (const SProgramObject* input : o->inputs) set.Insert(input);
      }
    } else if (o != nullptr && HasKindBit(o->kind, kActionBit)) {
      int last = -1;
      for (const SProgramObject* d : o->dependents) {
        if (d == nullptr) break;
        const int dep = graph.IdOf(d);
        if (dep == kOutsideList || gone(o, d)) continue;
        if (last == -1 || list.Before(last, dep)) last = dep;
      }
      const int slid = list.Next(id);
      if (last != -1 && list.Before(id, last) && last != slid) {
        list.MoveBefore(id, last);
        id = list.Next(slid);
        continue;
      }
    }
    id = list.Next(id);
  }

  std::sort(holders.begin(), holders.end());
  holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
  for (SProgramObject* holder : holders) {
    auto& deps = holder->dependents;
    deps.erase(std::remove_if(deps.begin(), deps.end(), [&](const SProgramObject* d) { return gone(holder, d); }),
               deps.end());
  }
  return list.Order();
}

void RemoveNullEntries(ProgramObjectVector& objects) {
  objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
}

// Moves the generated web code, by position, to directly behind the imported
// objects.
void MoveWebCodeBlock(ProgramObjectVector& objects) {
  const int size = static_cast<int>(objects.size());
  const int imported = gObjectsAfterImport;
  const int begin = gObjectsAfterWebSection;
  const int end = gObjectsAfterWebCode;
  int count = end - begin;
  if (count > 0 && imported >= 0 && imported <= begin && end <= size) {
    const ProgramObjectVector block(objects.begin() + begin, objects.begin() + end);
    objects.insert(objects.begin() + imported, block.begin(), block.end());
    std::fill(objects.begin() + end, objects.begin() + end + count, nullptr);
  } else {
    count = 0;
  }
  RemoveNullEntries(objects);
  gObjectsAfterWebSection = gObjectsAfterImport;
  gObjectsAfterWebCode = gObjectsAfterImport + count;
}

// Moves the objects behind the imported block that `chosen` picks, in their
// order, to the front of the rest; the imported block grows by them.
void GatherBehindImported(ProgramObjectVector& objects, const std::function<bool(int)>& chosen) {
  const int size = static_cast<int>(objects.size());
  const int from = std::clamp(gObjectsAfterImport, 0, size);
  ProgramObjectVector gathered;
  std::vector<int> positions;
  for (int p = from; p < size; ++p) {
    if (objects[p] != nullptr && chosen(objects[p]->kind)) {
      gathered.push_back(objects[p]);
      positions.push_back(p);
    }
  }
  objects.insert(objects.begin() + from, gathered.begin(), gathered.end());
  for (int p : positions) objects[p + gathered.size()] = nullptr;
  RemoveNullEntries(objects);
  gObjectsAfterImport += static_cast<int>(gathered.size());
}

// Kind 15 and the action kinds run last, except the bus kinds and the slow
// kinds other than the flash write.
bool RunsLast(int kind) {
  if (kind != kKindMessageOut && !HasKindBit(kind, kActionBit)) return false;
  if (HasKindBit(kind, kBusBit)) return false;
  return !HasKindBit(kind, kSlowBit) || HasKindBit(kind, kFlashWriteBit);
}

void MoveLastObjectsToEnd(ProgramObjectVector& objects) {
  ProgramObjectVector first;
  ProgramObjectVector last;
  for (SProgramObject* o : objects) {
    if (o == nullptr) continue;
    (RunsLast(o->kind) ? last : first).push_back(o);
  }
  first.insert(first.end(), last.begin(), last.end());
  objects.swap(first);
}

}  // namespace

void OptimizeProgram(ProgramObjectVector& objects) {
  if (gSettings.verbose != 0) {
    std::cout << gCatalog.TranslateDriver("\n Der Op-Code f\xFC" "r den Kelbox wird optimiert ... ") << std::flush;
  }

  for (SProgramObject* o : objects) {
    if (o != nullptr && o->IsKind(kKindAfterc)) o->kind = kKindAfter;
  }
  for (SProgramObject* o : objects) {
    if (o != nullptr && o->IsKind(kKindDelayc)) o->kind = kKindDelay;
  }
  for (SProgramObject* o : objects) {
    if (o != nullptr) o->DropAddressDependencies();
  }

  {
    const SObjectGraph graph(objects);
    const std::vector<int> order = PlaceEventsAndActions(graph, OrderBeforeDependents(graph.dependents));
    ProgramObjectVector ordered;
    ordered.reserve(order.size());
    for (int id : order) ordered.push_back(objects[id]);
    objects.swap(ordered);
  }

  MoveWebCodeBlock(objects);
  GatherBehindImported(objects, [](int kind) { return kind == kKindGroupAddress; });
  GatherBehindImported(objects, [](int kind) { return HasKindBit(kind, kTelegramBit); });
  MoveLastObjectsToEnd(objects);
  NumberObjects(objects);

  if (gSettings.verbose != 0) std::cout << gCatalog.TranslateDriver(" Fertig.") << std::endl;
}
