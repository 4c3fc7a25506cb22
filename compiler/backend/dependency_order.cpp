#include "backend/dependency_order.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <queue>
#include <set>

#include "backend/optimiser.h"
#include "core/error_exits.h"

namespace {

using Links = std::vector<std::vector<int>>;

// True when the dependents (self-references aside) form a cycle, on which
// the swapping would never settle.
bool HasDependencyCycle(const Links& dependents) {
  const int n = static_cast<int>(dependents.size());
  std::vector<int> waiting(n, 0);
  for (int id = 0; id < n; ++id) {
    for (int dep : dependents[id]) {
      if (dep != kOutsideList && dep != id) ++waiting[dep];
    }
  }
  std::vector<int> ready;
  for (int id = 0; id < n; ++id) {
    if (waiting[id] == 0) ready.push_back(id);
  }
  int done = 0;
  while (!ready.empty()) {
    const int id = ready.back();
    ready.pop_back();
    ++done;
    for (int dep : dependents[id]) {
      if (dep != kOutsideList && dep != id && --waiting[dep] == 0) ready.push_back(dep);
    }
  }
  return done != n;
}

bool HasOutsideDependent(const Links& dependents) {
  for (const std::vector<int>& deps : dependents) {
    if (std::find(deps.begin(), deps.end(), kOutsideList) != deps.end()) return true;
  }
  return false;
}

Links ReverseLinks(const Links& dependents) {
  Links dependedOnBy(dependents.size());
  for (size_t id = 0; id < dependents.size(); ++id) {
    for (int dep : dependents[id]) {
      if (dep != kOutsideList) dependedOnBy[dep].push_back(static_cast<int>(id));
    }
  }
  return dependedOnBy;
}

// The scan swap by swap, for lists in which a dependent outside the list
// stands for place 0 of the whole list. Only the places that a swap can
// have unsettled are looked at again: the objects that depend on the one
// moved to the front, and the place the dependent moved to.
std::vector<int> OrderBySwaps(const Links& dependents) {
  const int n = static_cast<int>(dependents.size());
  const Links dependedOnBy = ReverseLinks(dependents);
  std::vector<int> at(n);
  std::vector<int> pos(n);
  for (int i = 0; i < n; ++i) at[i] = pos[i] = i;
  auto firstDependent = [&](int id) {
    int first = std::numeric_limits<int>::max();
    for (int dep : dependents[id]) first = std::min(first, dep == kOutsideList ? 0 : pos[dep]);
    return first;
  };

  // An acyclic list settles within n(n-1)/2 swaps; dependents outside the
  // list can keep two objects swapping for ever.
  const uint64_t swapLimit = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
  uint64_t swaps = 0;
  std::priority_queue<int, std::vector<int>, std::greater<int>> unsettled;
  for (int scanEnd = 0; scanEnd < n; ++scanEnd) {
    unsettled.push(scanEnd);
    while (!unsettled.empty()) {
      const int p = unsettled.top();
      while (!unsettled.empty() && unsettled.top() == p) unsettled.pop();
      const int moving = at[p];
      const int s = firstDependent(moving);
      if (s >= p) continue;
      if (++swaps > swapLimit) InternalError(kExitInternalObjectOrder);
      const int displaced = at[s];
      at[s] = moving;
      at[p] = displaced;
      pos[moving] = s;
      pos[displaced] = p;
      unsettled.push(p);
      for (int before : dependedOnBy[moving]) {
        const int q = pos[before];
        if (q > s && q <= scanEnd) unsettled.push(q);
      }
    }
  }
  return at;
}

// Links in one flat array: the links of object id are
// links[begin[id]] .. links[begin[id + 1] - 1].
struct SFlatLinks {
  std::vector<int> begin;
  std::vector<int> links;
  const int* First(int id) const { return links.data() + begin[id]; }
  const int* Last(int id) const { return links.data() + begin[id + 1]; }
};

// The dependents without repeats and the reverse links, both flat.
void FlattenLinks(const Links& dependents, SFlatLinks& deps, SFlatLinks& preds) {
  const int n = static_cast<int>(dependents.size());
  deps.begin.assign(n + 1, 0);
  preds.begin.assign(n + 1, 0);
  std::vector<int> own;
  for (int id = 0; id < n; ++id) {
    own.assign(dependents[id].begin(), dependents[id].end());
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    deps.links.insert(deps.links.end(), own.begin(), own.end());
    deps.begin[id + 1] = static_cast<int>(deps.links.size());
    for (int dep : own) ++preds.begin[dep + 1];
  }
  for (int id = 0; id < n; ++id) preds.begin[id + 1] += preds.begin[id];
  preds.links.resize(deps.links.size());
  std::vector<int> fill(preds.begin.begin(), preds.begin.end() - 1);
  for (int id = 0; id < n; ++id) {
    for (const int* dep = deps.First(id); dep != deps.Last(id); ++dep) preds.links[fill[*dep]++] = id;
  }
}

int FindGroup(std::vector<int>& parent, int id) {
  while (parent[id] != id) id = parent[id] = parent[parent[id]];
  return id;
}

// The scan on acyclic links, with no dependent outside the list.
//
// Swaps never leave a group of objects linked by dependents, and the groups
// do not disturb one another: each group is ordered in a linked list of its
// own and keeps the places its objects had. The objects that the scan has
// reached stand in their group's list, whose labels compare like positions.
// The unsettled places are kept as marks, taken from the front. Settling a
// mark is one swap with the object's first dependent, after which the
// objects that depend on the moved object and now stand behind it are
// marked. The dependent that went to the marked place then carries on
// swapping. While nothing in front of it is marked, these swaps unsettle no
// other object, and a stretch of objects each of whose first dependent is
// its successor is passed in one step: every object of the stretch shifts
// one place back, the carried object takes the first place and the last
// object of the stretch the carried one's place.
//
// The ends of the stretches are kept as a superset: every object whose
// neighbours change is entered, and an entry is checked (and dropped when
// the object has its first dependent as successor) only when a search
// meets it. An object's first dependent can only stop being its successor
// when its successor moves away, when another object moves in behind it,
// or when a dependent moves in front of it, which marks it.
class CGroupOrder {
 public:
  explicit CGroupOrder(const Links& dependents)
      : n_(static_cast<int>(dependents.size())),
        group_(n_),
        head_(n_, -1),
        tail_(n_, -1),
        next_(n_, -1),
        prev_(n_, -1),
        label_(n_, 0),
        inList_(n_, 0),
        isEnd_(n_, 0),
        marks_(SByPlace{this}),
        ends_(SByPlace{this}),
        where_(n_) {
    FlattenLinks(dependents, deps_, preds_);
    std::iota(group_.begin(), group_.end(), 0);
    for (int id = 0; id < n_; ++id) {
      for (const int* dep = deps_.First(id); dep != deps_.Last(id); ++dep) {
        group_[FindGroup(group_, *dep)] = FindGroup(group_, id);
      }
    }
    for (int id = 0; id < n_; ++id) group_[id] = FindGroup(group_, id);
    const uint64_t n = n_;
    step_ = std::numeric_limits<uint64_t>::max() / (2 * n + 4);
    firstLabel_ = (n + 2) * step_;
    stepLimit_ = n * n + n;
  }

  std::vector<int> Run() {
    for (int reached = 0; reached < n_; ++reached) {
      // The object reached is the only mark: it is settled without entering
      // the set.
      Attach(reached, -1);
      Settle(reached);
      while (!marks_.empty()) {
        const int marked = *marks_.begin();
        marks_.erase(marks_.begin());
        Settle(marked);
      }
    }
    // Each group fills its own places in its list's order.
    std::vector<int> order(n_);
    std::vector<int> cursor = head_;
    for (int place = 0; place < n_; ++place) {
      int& id = cursor[group_[place]];
      order[place] = id;
      id = next_[id];
    }
    return order;
  }

 private:
  // Orders the objects by group, then by place within the group.
  struct SByPlace {
    const CGroupOrder* order;
    bool operator()(int a, int b) const {
      const int ga = order->group_[a];
      const int gb = order->group_[b];
      return ga != gb ? ga < gb : order->label_[a] < order->label_[b];
    }
  };

  bool Before(int a, int b) const { return label_[a] < label_[b]; }

  // The dependent that stands first in the list, -1 when none is in it yet.
  int FirstDependent(int id) const {
    int first = -1;
    for (const int* dep = deps_.First(id); dep != deps_.Last(id); ++dep) {
      if (inList_[*dep] && (first == -1 || Before(*dep, first))) first = *dep;
    }
    return first;
  }

  void Settle(int moving) {
    const int displaced = FirstDependent(moving);
    if (displaced == -1 || !Before(displaced, moving)) {
      SetEnd(moving);
      return;
    }
    Rotate(moving, displaced, displaced);
    for (const int* before = preds_.First(moving); before != preds_.Last(moving); ++before) {
      if (inList_[*before] && Before(moving, *before)) marks_.insert(*before);
    }
    // An earlier mark is settled first: it can move a dependent of the
    // carried object in front of it.
    int carried = displaced;
    while (marks_.empty() || Before(carried, *marks_.begin())) {
      const int first = FirstDependent(carried);
      if (first == -1 || !Before(first, carried)) return;
      const int last = EndOfStretch(first, carried);
      Rotate(carried, first, last);
      carried = last;
    }
    marks_.insert(carried);
  }

  // The last object of the stretch that starts at `first`, in front of
  // `carried`.
  int EndOfStretch(int first, int carried) {
    auto it = ends_.lower_bound(first);
    while (it != ends_.end() && group_[*it] == group_[first] && Before(*it, carried)) {
      const int id = *it;
      if (next_[id] == -1 || FirstDependent(id) != next_[id]) return id;
      isEnd_[id] = 0;
      it = ends_.erase(it);
    }
    return first;
  }

  // `carried` stands behind the stretch first..last; it takes the place of
  // `first`, every other object of the stretch moves to its successor's
  // place, and `last` takes the place of `carried`.
  void Rotate(int carried, int first, int last) {
    if (++steps_ > stepLimit_) InternalError(kExitInternalObjectOrder);
    const int behind = next_[carried];
    Detach(carried);
    Attach(carried, first);
    Detach(last);
    Attach(last, behind);
  }

  void Detach(int id) {
    if (isEnd_[id]) {
      ends_.erase(where_[id]);
      isEnd_[id] = 0;
    }
    const int g = group_[id];
    const int left = prev_[id];
    const int right = next_[id];
    (left != -1 ? next_[left] : head_[g]) = right;
    (right != -1 ? prev_[right] : tail_[g]) = left;
    prev_[id] = next_[id] = -1;
    inList_[id] = 0;
    if (left != -1) SetEnd(left);
  }

  // Puts `id` before `target` (-1: at the end of its group's list).
  void Attach(int id, int target) {
    const int g = group_[id];
    const int left = target != -1 ? prev_[target] : tail_[g];
    if (target == -1) {
      if (left != -1 && std::numeric_limits<uint64_t>::max() - label_[left] <= step_) Relabel(g);
      label_[id] = left == -1 ? firstLabel_ : label_[left] + step_;
    } else if (left == -1) {
      if (label_[target] <= step_) Relabel(g);
      label_[id] = label_[target] - step_;
    } else {
      if (label_[target] - label_[left] < 2) MakeRoomBehind(left);
      label_[id] = label_[left] + (label_[target] - label_[left]) / 2;
    }
    prev_[id] = left;
    next_[id] = target;
    (left != -1 ? next_[left] : head_[g]) = id;
    (target != -1 ? prev_[target] : tail_[g]) = id;
    inList_[id] = 1;
    SetEnd(id);
    if (left != -1) SetEnd(left);
  }

  void SetEnd(int id) {
    if (isEnd_[id]) return;
    isEnd_[id] = 1;
    // A neighbour in the set stands next to the object there as well, so
    // the insertion starts beside it instead of searching the whole set.
    const int left = prev_[id];
    const int right = next_[id];
    if (left != -1 && isEnd_[left]) {
      where_[id] = ends_.insert(std::next(where_[left]), id);
    } else if (right != -1 && isEnd_[right]) {
      where_[id] = ends_.insert(where_[right], id);
    } else {
      where_[id] = ends_.insert(id).first;
    }
  }

  // Spreads the labels of the objects from `left` on evenly, over a stretch
  // that doubles until the gaps come to at least its length, so that
  // inserting at one place again and again costs little; the whole group is
  // spread when the stretch reaches the end of the labels.
  void MakeRoomBehind(int left) {
    int last = left;
    uint64_t count = 1;
    for (;;) {
      for (uint64_t k = 0; k < count && next_[last] != -1; ++k) last = next_[last];
      const int after = next_[last];
      if (after == -1) break;
      uint64_t length = 1;
      for (int id = left; id != last; id = next_[id]) ++length;
      const uint64_t gap = (label_[after] - label_[left]) / length;
      if (gap >= 2 && gap >= length) {
        uint64_t label = label_[left];
        for (int id = left; id != after; id = next_[id], label += gap) label_[id] = label;
        return;
      }
      count *= 2;
    }
    Relabel(group_[left]);
  }

  // Spreads the labels of group g evenly again; the order, and so every
  // ordered set, stays as it is.
  void Relabel(int g) {
    uint64_t label = firstLabel_;
    for (int id = head_[g]; id != -1; id = next_[id], label += step_) label_[id] = label;
  }

  const int n_;
  SFlatLinks deps_;
  SFlatLinks preds_;
  std::vector<int> group_;  // the group of each object, named by one member
  std::vector<int> head_;   // per group
  std::vector<int> tail_;   // per group
  std::vector<int> next_;
  std::vector<int> prev_;
  std::vector<uint64_t> label_;
  std::vector<char> inList_;
  std::vector<char> isEnd_;
  std::set<int, SByPlace> marks_;  // unsettled places
  std::set<int, SByPlace> ends_;   // possible ends of the stretches
  std::vector<std::set<int, SByPlace>::iterator> where_;  // in ends_, while isEnd_
  uint64_t step_ = 0;
  uint64_t firstLabel_ = 0;
  uint64_t steps_ = 0;
  uint64_t stepLimit_ = 0;
};

}  // namespace

std::vector<int> OrderBeforeDependents(const Links& dependents) {
  if (HasDependencyCycle(dependents)) InternalError(kExitInternalObjectOrder);
  if (HasOutsideDependent(dependents)) return OrderBySwaps(dependents);
  return CGroupOrder(dependents).Run();
}
