#include "parser/objects/object_placement.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "core/pointer_set.h"
#include "language/language_tables.h"
#include "parser/objects/dependency_levels.h"
#include "parser/objects/kinds_below.h"

namespace {

constexpr int kRecursionCode = 7;

// Long dependents lists (a constant used all over the program) are tested
// for membership through a set kept beside the list. The set follows the
// list by its length: entries appended are taken in on the next test, a
// list that got shorter is read again whole.
constexpr std::size_t kScanLimit = 32;

struct SDependentSet {
  CPointerSet<SProgramObject> members;
  std::size_t covered = 0;
};

std::unordered_map<const SProgramObject*, SDependentSet>& DependentSets() {
  static std::unordered_map<const SProgramObject*, SDependentSet> sets;
  return sets;
}

bool HasDependent(const SProgramObject* object, const SProgramObject* dependent) {
  const CObjectList& list = object->dependents;
  if (list.size() <= kScanLimit) return std::find(list.begin(), list.end(), dependent) != list.end();
  SDependentSet& set = DependentSets()[object];
  if (set.covered > list.size()) {
    set.members.Clear();
    set.covered = 0;
  }
  for (; set.covered < list.size(); ++set.covered) set.members.Insert(list[set.covered]);
  return set.members.Contains(dependent);
}

void ForgetDependentSet(const SProgramObject* object) {
  auto it = DependentSets().find(object);
  if (it != DependentSets().end()) DependentSets().erase(it);
}

// The one input of `object` that leads to the kind (`bit` its tracked
// bit); null when the object is of the kind itself or has none or several.
SProgramObject* OnlyInputToKind(const SProgramObject* object, int kind, std::uint32_t bit) {
  if (object->kind == kind) return nullptr;
  SProgramObject* only = nullptr;
  for (SProgramObject* input : object->inputs) {
    if (input == nullptr || ((TrackedKindBit(input->kind) | input->kindsBelow) & bit) == 0) continue;
    if (only != nullptr) return nullptr;
    only = input;
  }
  return only;
}

// Where the gathering walk goes on from `object`: the first object along
// the one inputs that lead to the kind that is of the kind or has several
// such inputs (`object` itself when it is one). The answer is kept in each
// object passed, with the kind's stamp, until one of the objects it passes
// gets another way to the kind (AppendInput then takes the stamp), so a
// chain is followed once between two changes along it.
SProgramObject* GatherSkip(SProgramObject* object, int kind, std::uint32_t bit) {
  const std::uint64_t stamp = KindsBelowStamp(bit);
  if (object->gatherStamp == stamp) return object->gatherSkip;
  static std::vector<SProgramObject*> path;
  path.clear();
  SProgramObject* at = object;
  for (;;) {
    if (at->gatherStamp == stamp) {
      // Kept from an earlier walk, or met again on this path: a cycle of
      // single inputs, which leads to no object of the kind, is not skipped.
      if (at->gatherSkip == nullptr) at = object;
      else at = at->gatherSkip;
      break;
    }
    SProgramObject* next = OnlyInputToKind(at, kind, bit);
    if (next == nullptr) break;
    at->gatherStamp = stamp;
    at->gatherSkip = nullptr;  // on the path
    path.push_back(at);
    at = next;
  }
  for (SProgramObject* passed : path) passed->gatherSkip = at == object ? passed : at;
  return at;
}

}  // namespace

bool KindTakesGate(int kind) {
  if (gSlowFunctionSet.count(kind) != 0 || gAddressKindSet.count(kind) != 0) return false;
  return kind != kKindInput && kind != kKindConstant && kind != kKindGroupAddress && kind != kKindVariable;
}

void CheckRecursion(SProgramObject* object, SProgramObject* dependent) {
  const bool known = HasDependent(object, dependent);
  if (EdgeClosesCycle(object, dependent, known)) {
    // A loop already in the list (written there by other code) goes, as
    // the last entry would.
    if (known) object->dependents.pop_back();
    ForgetDependentSet(object);
    throw NMeldungen::CWarnung(gCatalog.TranslateTypes("Rekursion"), kRecursionCode);
  }
  if (!known) object->dependents.push_back(dependent);
}

void EndGraphBuilding(const ProgramObjectVector& objects) {
  for (SProgramObject* object : objects) {
    if (object == nullptr) continue;
    ForgetLevelSources(*object);
    ForgetInputOf(*object);
  }
  ReleaseLevelSourceStore();
  ReleaseInputOfStore();
  std::unordered_map<const SProgramObject*, SDependentSet>().swap(DependentSets());
}

void PlaceObject(ProgramObjectVector& objects, int childIndex, int parentIndex, bool asInput, bool notifyParent,
                 bool notifyChild, int /*targetIndex*/, bool recordOwner, int gateIndex) {
  SProgramObject* child = objects.at(static_cast<std::size_t>(childIndex));
  SProgramObject* parent = objects.at(static_cast<std::size_t>(parentIndex));
  if (asInput) AppendInput(parent, child);
  if (gateIndex != -1 && KindTakesGate(child->kind)) {
    SProgramObject* gate = objects.at(static_cast<std::size_t>(gateIndex));
    if (child->gate != nullptr) InternalError(138);
    child->gate = gate;
    CheckRecursion(gate, child);
  }
  if (notifyParent) CheckRecursion(child, parent);
  const std::vector<SProgramObject*>& branches = child->Branches();
  if (recordOwner && std::find(branches.begin(), branches.end(), parent) == branches.end()) {
    child->Extras().branches.push_back(parent);
  }
  if (notifyChild) CheckRecursion(parent, child);
}

void CollectObjectsOfKind(SProgramObject* object, int kind, std::vector<SProgramObject*>& list,
                          SProgramObject* excluded) {
  // Depth first over the inputs, once per path. An input edge may close a
  // cycle (its dependency was refused): an object already on the current
  // path is not entered again. A subtree found to hold nothing to collect
  // is not walked again, nor one whose tracked kinds lack `kind`.
  struct SFrame {
    SProgramObject* object;
    std::size_t next;
    std::size_t listSize;
    bool cut;
  };
  std::vector<SFrame> stack;
  std::unordered_set<const SProgramObject*> onPath;
  std::unordered_set<const SProgramObject*> nothingBelow;
  const std::uint32_t bit = TrackedKindBit(kind);
  auto enter = [&](SProgramObject* o) {
    if (o == nullptr || nothingBelow.count(o) != 0) return;
    if (bit != 0 && ((TrackedKindBit(o->kind) | o->kindsBelow) & bit) == 0) return;
    if (onPath.count(o) != 0) {
      if (!stack.empty()) stack.back().cut = true;
      return;
    }
    stack.push_back({o, 0, list.size(), false});
    onPath.insert(o);
    if (o->kind == kind && o != excluded) list.push_back(o);
  };
  enter(object);
  while (!stack.empty()) {
    SFrame& top = stack.back();
    if (top.next < top.object->inputs.size()) {
      enter(top.object->inputs[top.next++]);
      continue;
    }
    const SFrame done = top;
    stack.pop_back();
    onPath.erase(done.object);
    if (done.cut) {
      if (!stack.empty()) stack.back().cut = true;
    } else if (list.size() == done.listSize) {
      nothingBelow.insert(done.object);
    }
  }
}

void CollectObjectsOfKindOnce(SProgramObject* object, int kind, std::vector<SProgramObject*>& list,
                              SProgramObject* excluded, std::uint64_t mark) {
  // Depth first, the object before its inputs. A later entry of an object
  // in the walk once per path repeats only what its first entry met: the
  // first had met everything reachable from it that was not on its path,
  // and what was on the path had been met already.
  // An object that is not of the kind and has one input that leads to it
  // holds nothing for the list but that input: the walk goes on at the
  // first object below that is of the kind or has several such inputs, so
  // that many branches over one long chain do not each walk the chain.
  const std::uint32_t bit = TrackedKindBit(kind);
  std::vector<SProgramObject*> stack{object};
  while (!stack.empty()) {
    SProgramObject* o = stack.back();
    stack.pop_back();
    if (o == nullptr || o->walkMark == mark) continue;
    o->walkMark = mark;
    if (bit != 0 && ((TrackedKindBit(o->kind) | o->kindsBelow) & bit) == 0) continue;
    if (o->kind == kind && o != excluded) list.push_back(o);
    SProgramObject* skip = bit != 0 ? GatherSkip(o, kind, bit) : o;
    if (skip != o) {
      stack.push_back(skip);
      continue;
    }
    for (auto it = o->inputs.rbegin(); it != o->inputs.rend(); ++it) stack.push_back(*it);
  }
}
