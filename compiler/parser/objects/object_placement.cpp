#include "parser/objects/object_placement.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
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
  std::unordered_set<const SProgramObject*> members;
  std::size_t covered = 0;
};

std::unordered_map<const SProgramObject*, SDependentSet>& DependentSets() {
  static std::unordered_map<const SProgramObject*, SDependentSet> sets;
  return sets;
}

bool HasDependent(const SProgramObject* object, const SProgramObject* dependent) {
  const std::vector<SProgramObject*>& list = object->dependents;
  if (list.size() <= kScanLimit) return std::find(list.begin(), list.end(), dependent) != list.end();
  SDependentSet& set = DependentSets()[object];
  if (set.covered > list.size()) {
    set.members.clear();
    set.covered = 0;
  }
  for (; set.covered < list.size(); ++set.covered) set.members.insert(list[set.covered]);
  return set.members.count(dependent) != 0;
}

void ForgetDependentSet(const SProgramObject* object) {
  auto it = DependentSets().find(object);
  if (it != DependentSets().end()) DependentSets().erase(it);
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
  if (recordOwner && std::find(child->branches.begin(), child->branches.end(), parent) == child->branches.end()) {
    child->branches.push_back(parent);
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
  const std::uint32_t bit = TrackedKindBit(kind);
  std::vector<SProgramObject*> stack{object};
  while (!stack.empty()) {
    SProgramObject* o = stack.back();
    stack.pop_back();
    if (o == nullptr || o->walkMark == mark) continue;
    o->walkMark = mark;
    if (bit != 0 && ((TrackedKindBit(o->kind) | o->kindsBelow) & bit) == 0) continue;
    if (o->kind == kind && o != excluded) list.push_back(o);
    for (auto it = o->inputs.rbegin(); it != o->inputs.rend(); ++it) stack.push_back(*it);
  }
}
