#include "parser/objects/object_placement.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "core/pointer_set.h"
#include "language/language_tables.h"
#include "parser/objects/dependency_levels.h"
#include "parser/objects/kinds_below.h"

namespace {

constexpr int kRecursionCode = 7;

// Long dependents lists (a constant used all over the program) and long
// branch lists (a condition tested by many nested ifs) are tested for
// membership through a set kept beside the list. The set follows the list
// by its length: entries appended are taken in on the next test, a list
// that got shorter is read again whole.
constexpr std::size_t kScanLimit = 32;

struct SMemberSet {
  CPointerSet<SProgramObject> members;
  std::size_t covered = 0;
};
using CMemberSets = std::unordered_map<const SProgramObject*, SMemberSet>;

CMemberSets& DependentSets() {
  static CMemberSets sets;
  return sets;
}

CMemberSets& BranchSets() {
  static CMemberSets sets;
  return sets;
}

template <typename List>
bool ListHolds(CMemberSets& sets, const SProgramObject* owner, const List& list, const SProgramObject* member) {
  if (list.size() <= kScanLimit) return std::find(list.begin(), list.end(), member) != list.end();
  SMemberSet& set = sets[owner];
  if (set.covered > list.size()) {
    set.members.Clear();
    set.covered = 0;
  }
  for (; set.covered < list.size(); ++set.covered) set.members.Insert(list[set.covered]);
  return set.members.Contains(member);
}

bool HasDependent(const SProgramObject* object, const SProgramObject* dependent) {
  return ListHolds(DependentSets(), object, object->dependents, dependent);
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

// The skips of an object for the kinds other than its gatherSkipKind, as
// (kind bit, skip) pairs; read only for a kind the object holds in
// gatherKinds. Most objects lead to one gathered kind and never need one.
using COtherSkips = std::unordered_map<const SProgramObject*, std::vector<std::pair<std::uint32_t, SProgramObject*>>>;

COtherSkips& OtherSkips() {
  static COtherSkips skips;
  return skips;
}

// The skip of `object` for the kind of `bit`, which it holds.
SProgramObject* SkipOf(const SProgramObject* object, std::uint32_t bit) {
  if (object->gatherSkipKind == bit) return object->gatherSkip;
  const auto it = OtherSkips().find(object);
  if (it == OtherSkips().end()) return nullptr;
  for (const auto& entry : it->second) {
    if (entry.first == bit) return entry.second;
  }
  return nullptr;
}

// Gives `object` the kind of `bit` with the skip `skip`. The object's own
// field takes it unless it holds the skip of another kind.
void SetSkip(SProgramObject* object, std::uint32_t bit, SProgramObject* skip) {
  object->gatherKinds |= bit;
  if (object->gatherSkipKind == bit || (object->gatherKinds & object->gatherSkipKind) == 0) {
    object->gatherSkipKind = bit;
    object->gatherSkip = skip;
    return;
  }
  auto& entries = OtherSkips()[object];
  for (auto& entry : entries) {
    if (entry.first == bit) {
      entry.second = skip;
      return;
    }
  }
  entries.emplace_back(bit, skip);
}

void ForgetList(const SProgramObject* object, int kind);

// Where the gathering walk goes on from `object`: the first object below it
// that is of the kind or has inputs that lead to the kind along different
// ways (`object` itself when it is one). An object whose inputs that lead to
// the kind all go on at one object X (one such input, or several that meet
// at X, as a running sum that adds the same total at every step,
// `d2 = d1 + a` over `d1 = d0 + a`) is passed: the walk from it lists what
// the walk from X lists, in the same order.
// The answer is kept in each object found, under the kind's bit in
// gatherKinds, until one of the objects it passes gets another way to the
// kind (AppendInput then takes the bit from it and from everything above
// it), so a chain is followed once between two changes along it. The skips
// of several kinds through one object are kept side by side. An object met
// again while it is being found (inputs that form a cycle) ends the search:
// every object being found is its own skip, and the walk goes on from each.
SProgramObject* GatherSkip(SProgramObject* object, int kind, std::uint32_t bit) {
  if ((object->gatherKinds & bit) != 0) return SkipOf(object, bit);
  if (object->kind == kind) return object;
  struct SFrame {
    SProgramObject* object;
    std::size_t next;
    SProgramObject* skip;  // where the inputs found so far go on
    bool apart;            // two of them go on at different objects
  };
  static std::vector<SFrame> stack;
  stack.clear();
  auto enter = [&](SProgramObject* entered) {
    SetSkip(entered, bit, nullptr);  // being found
    stack.push_back({entered, 0, nullptr, false});
  };
  auto meet = [](SFrame& frame, SProgramObject* skip) {
    if (frame.skip == nullptr) {
      frame.skip = skip;
    } else if (frame.skip != skip) {
      frame.apart = true;
    }
  };
  enter(object);
  bool cycle = false;
  SProgramObject* found = object;
  while (!stack.empty()) {
    SFrame& frame = stack.back();
    if (!cycle && !frame.apart) {
      SProgramObject* input = nullptr;
      while (input == nullptr && frame.next < frame.object->inputs.size()) {
        SProgramObject* candidate = frame.object->inputs[frame.next++];
        if (candidate != nullptr && ((TrackedKindBit(candidate->kind) | candidate->kindsBelow) & bit) != 0) {
          input = candidate;
        }
      }
      if (input != nullptr) {
        if ((input->gatherKinds & bit) != 0) {
          SProgramObject* skip = SkipOf(input, bit);
          if (skip == nullptr) {
            cycle = true;
          } else {
            meet(frame, skip);
          }
        } else if (input->kind == kind) {
          meet(frame, input);
        } else {
          enter(input);
        }
        continue;
      }
    }
    // Passed where every input that leads to the kind goes on at one object;
    // its own skip otherwise, and a list kept from before it lost the kind
    // is made again.
    const bool passed = !cycle && !frame.apart && frame.skip != nullptr;
    found = passed ? frame.skip : frame.object;
    SetSkip(frame.object, bit, found);
    if (!passed) ForgetList(frame.object, kind);
    stack.pop_back();
    if (!stack.empty() && !cycle) meet(stack.back(), found);
  }
  return found;
}

// What the gathering walk lists below a branching object (one not of the
// kind with several inputs that lead to it): the objects of the kind, each
// once, in the walk's order. A walk that meets the object lists these and
// goes no further, so that many ifs over one web of sums do not each walk
// all of it. The list is made from its inputs' lists (an object whose first
// entries were met before contributes nothing new, and the rest in the same
// order), only over objects that hold the kind in gatherKinds, and the
// object takes the kind too. It is kept while the object holds the kind:
// the objects below it hold it as well, and where one of them gets another
// way down, AppendInput takes the kind from it and from everything above it
// that holds the kind. It is kept short: a longer one, an object of the
// kind with more of the kind below it, or inputs that form a cycle leave
// the walk to go on as before.
constexpr std::size_t kListedMost = 8;

struct SListed {
  int kind = 0;
  bool walked = false;  // the walk goes on below the object
  std::vector<SProgramObject*> objects;
};

// The lists of an object, one per kind it was listed for.
std::unordered_map<const SProgramObject*, std::vector<SListed>>& ListedBelow() {
  static std::unordered_map<const SProgramObject*, std::vector<SListed>> lists;
  return lists;
}

// A list kept for `object` and its kind was made before it lost the kind;
// it is made again when next asked for.
void ForgetList(const SProgramObject* object, int kind) {
  auto& lists = ListedBelow();
  const auto it = lists.find(object);
  if (it == lists.end()) return;
  std::vector<SListed>& ofObject = it->second;
  ofObject.erase(std::remove_if(ofObject.begin(), ofObject.end(),
                                [kind](const SListed& listed) { return listed.kind == kind; }),
                 ofObject.end());
}

// Where an input that leads to the kind takes the list: an object of the
// kind, or the branching object its skip ends at; null where the walk
// must go on (an object of the kind with more of it below, or a cycle).
SProgramObject* ListedFrom(SProgramObject* input, int kind, std::uint32_t bit) {
  if (input->kind == kind) return (input->kindsBelow & bit) == 0 ? input : nullptr;
  SProgramObject* at = GatherSkip(input, kind, bit);
  if (at->kind == kind) return (at->kindsBelow & bit) == 0 ? at : nullptr;
  return OnlyInputToKind(at, kind, bit) == nullptr ? at : nullptr;
}

// The kept list of the branching object `top`, made where it is missing;
// null where the walk must go on below it.
const std::vector<SProgramObject*>* ListBelow(SProgramObject* top, int kind, std::uint32_t bit) {
  auto& lists = ListedBelow();
  auto kept = [&](const SProgramObject* object) -> const SListed* {
    if ((object->gatherKinds & bit) == 0) return nullptr;
    const auto it = lists.find(object);
    if (it == lists.end()) return nullptr;
    for (const SListed& listed : it->second) {
      if (listed.kind == kind) return &listed;
    }
    return nullptr;
  };
  if (const SListed* listed = kept(top)) return listed->walked ? nullptr : &listed->objects;
  // The branching objects below top, each after those below it. Each one
  // made takes the kind, its skip being itself.
  struct SFrame {
    SProgramObject* object;
    std::size_t next;
  };
  std::vector<SFrame> stack{{top, 0}};
  std::unordered_set<const SProgramObject*> open{top};
  auto keep = [&](SProgramObject* object, SListed listed) {
    SetSkip(object, bit, object);
    std::vector<SListed>& ofObject = lists[object];
    for (SListed& earlier : ofObject) {
      if (earlier.kind == kind) {
        earlier = std::move(listed);
        return;
      }
    }
    ofObject.push_back(std::move(listed));
  };
  // Where no list can be made, the walk goes on below every object waiting
  // for one, and is not tried again while it holds the kind.
  auto walkOn = [&]() -> const std::vector<SProgramObject*>* {
    for (const SFrame& waiting : stack) {
      SListed listed;
      listed.kind = kind;
      listed.walked = true;
      keep(waiting.object, std::move(listed));
    }
    return nullptr;
  };
  while (!stack.empty()) {
    SFrame& frame = stack.back();
    SProgramObject* object = frame.object;
    bool waits = false;
    for (; frame.next < object->inputs.size(); ++frame.next) {
      SProgramObject* input = object->inputs[frame.next];
      if (input == nullptr || ((TrackedKindBit(input->kind) | input->kindsBelow) & bit) == 0) continue;
      SProgramObject* from = ListedFrom(input, kind, bit);
      if (from == nullptr || open.count(from) != 0) return walkOn();
      if (from->kind == kind || kept(from) != nullptr) continue;
      stack.push_back({from, 0});
      open.insert(from);
      waits = true;
      break;
    }
    if (waits) continue;
    SListed listed;
    listed.kind = kind;
    for (SProgramObject* input : object->inputs) {
      if (input == nullptr || ((TrackedKindBit(input->kind) | input->kindsBelow) & bit) == 0) continue;
      SProgramObject* from = ListedFrom(input, kind, bit);
      const SListed* below = from->kind == kind ? nullptr : kept(from);
      if (below != nullptr && below->walked) {
        listed.walked = true;
        break;
      }
      const std::vector<SProgramObject*> one{from};
      for (SProgramObject* found : below != nullptr ? below->objects : one) {
        if (std::find(listed.objects.begin(), listed.objects.end(), found) != listed.objects.end()) continue;
        listed.objects.push_back(found);
      }
      if (listed.objects.size() > kListedMost) {
        listed.walked = true;
        break;
      }
    }
    if (listed.walked) listed.objects.clear();
    open.erase(object);
    keep(object, std::move(listed));
    stack.pop_back();
  }
  const SListed* listed = kept(top);
  return listed->walked ? nullptr : &listed->objects;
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
  CMemberSets().swap(DependentSets());
  CMemberSets().swap(BranchSets());
  std::unordered_map<const SProgramObject*, std::vector<SListed>>().swap(ListedBelow());
  COtherSkips().swap(OtherSkips());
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
  if (recordOwner && !ListHolds(BranchSets(), child, child->Branches(), parent)) {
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
    const std::vector<SProgramObject*>* below =
        bit != 0 && o->kind != kind && OnlyInputToKind(o, kind, bit) == nullptr ? ListBelow(o, kind, bit) : nullptr;
    if (below != nullptr) {
      for (SProgramObject* found : *below) {
        if (found->walkMark == mark) continue;
        found->walkMark = mark;
        if (found != excluded) list.push_back(found);
      }
      continue;
    }
    for (auto it = o->inputs.rbegin(); it != o->inputs.rend(); ++it) stack.push_back(*it);
  }
}
