#include "parser/objects/kinds_below.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "parser/objects/link_lists.h"

namespace {

// change, event, eventread, eventresponse, eventwrite (refused in an else
// condition); eval (refused in a branch); resolve, random, gaimage,
// sendmail, connecttcp, closetcp, sendtcp, writeflash, readflash, ping
// (gathered from a branch). One bit each, in this order.
const int kTrackedKinds[] = {56, 60, 137, 138, 139, 125, 78, 85, 134, 82, 114, 115, 113, 126, 127, 142};
static_assert(std::size(kTrackedKinds) <= 32, "one bit per tracked kind");

// The lists of SProgramObject::inputOf.
CLinkLists& InputOf() {
  static CLinkLists lists;
  return lists;
}

// `object` reached the kinds of `bits` already and gets another way to
// them. A skip of the gathering walk holds while every object it passes has
// one way to its kind, and every object it passes holds the kind in
// gatherKinds. When such an object gets another way, the skips through it
// are those of the objects above it along their one way, which hold the
// kind too: they lose it, and are found again when next walked. Only
// objects that a walk marked lose the kind, each reading its list of the
// objects above it once per kind it held. A new object, or one with
// several ways already, changes no skip.
void AnotherWay(SProgramObject& object, std::uint32_t bits) {
  if ((bits & object.gatherKinds) != 0) DropSkipsThrough(object, bits);
}

std::uint32_t Reached(const SProgramObject& object) { return TrackedKindBit(object.kind) | object.kindsBelow; }

}  // namespace

void DropSkipsThrough(SProgramObject& object, std::uint32_t bits) {
  bits &= object.gatherKinds;
  if (bits == 0) return;
  CLinkLists& lists = InputOf();
  object.gatherKinds &= ~bits;
  std::vector<std::pair<SProgramObject*, std::uint32_t>> passed{{&object, bits}};
  while (!passed.empty()) {
    const SProgramObject* below = passed.back().first;
    const std::uint32_t dropped = passed.back().second;
    passed.pop_back();
    for (std::uint32_t at = below->inputOf; at != CLinkLists::kEnd; at = lists.Next(at)) {
      SProgramObject* above = lists.Object(at);
      const std::uint32_t held = above->gatherKinds & dropped;
      if (held == 0) continue;
      above->gatherKinds &= ~held;
      passed.emplace_back(above, held);
    }
  }
}

std::uint32_t TrackedKindBit(int kind) {
  const int* found = std::find(std::begin(kTrackedKinds), std::end(kTrackedKinds), kind);
  if (found == std::end(kTrackedKinds)) return 0;
  return std::uint32_t{1} << (found - std::begin(kTrackedKinds));
}

void AppendInput(SProgramObject* object, SProgramObject* input) {
  object->inputs.push_back(input);
  if (input == nullptr) return;
  CLinkLists& lists = InputOf();
  input->inputOf = lists.Add(input->inputOf, object);
  // Each object takes in each bit once: the walk up stops where nothing is
  // new, and the whole run passes every bit over every edge at most once.
  // Where a bit arrives at an object that has it already, the object has
  // one more way to the kind (AnotherWay).
  const std::uint32_t reached = Reached(*input);
  AnotherWay(*object, reached & object->kindsBelow);
  if ((reached & ~object->kindsBelow) == 0) return;
  std::vector<std::pair<SProgramObject*, std::uint32_t>> pending{{object, reached}};
  bool first = true;
  while (!pending.empty()) {
    SProgramObject* above = pending.back().first;
    if (!first) AnotherWay(*above, pending.back().second & above->kindsBelow);
    first = false;
    const std::uint32_t bits = pending.back().second & ~above->kindsBelow;
    pending.pop_back();
    if (bits == 0) continue;
    above->kindsBelow |= bits;
    for (std::uint32_t at = above->inputOf; at != CLinkLists::kEnd; at = lists.Next(at)) {
      pending.emplace_back(lists.Object(at), bits);
    }
  }
}

bool ReachesKind(const SProgramObject& object, int kind) {
  const std::uint32_t bit = TrackedKindBit(kind);
  if (bit == 0) return object.DependsOnKind(kind);
  return (Reached(object) & bit) != 0;
}

void ForgetInputOf(SProgramObject& object) {
  if (object.inputOf != CLinkLists::kEnd) object.inputOf = InputOf().Clear(object.inputOf);
}

void ReleaseInputOfStore() { InputOf().ReleaseIfUnused(); }
