#include "backend/dependency_order.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>
#include <set>
#include <utility>

#include "backend/optimiser.h"
#include "core/error_exits.h"

namespace {

using Links = CDependentLists;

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
  for (std::size_t id = 0; id < dependents.size(); ++id) {
    const Links::CList deps = dependents[id];
    if (std::find(deps.begin(), deps.end(), kOutsideList) != deps.end()) return true;
  }
  return false;
}

std::vector<std::vector<int>> ReverseLinks(const Links& dependents) {
  std::vector<std::vector<int>> dependedOnBy(dependents.size());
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
  const std::vector<std::vector<int>> dependedOnBy = ReverseLinks(dependents);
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

// The links of the n objects for which `from(id)` holds, reversed: for
// every object, those of them that link to it.
template <typename From>
void ReverseFlat(const SFlatLinks& links, int n, From from, SFlatLinks& reversed) {
  reversed.begin.assign(n + 1, 0);
  for (int id = 0; id < n; ++id) {
    if (!from(id)) continue;
    for (const int* to = links.First(id); to != links.Last(id); ++to) ++reversed.begin[*to + 1];
  }
  for (int id = 0; id < n; ++id) reversed.begin[id + 1] += reversed.begin[id];
  reversed.links.resize(reversed.begin[n]);
  std::vector<int> fill(reversed.begin.begin(), reversed.begin.end() - 1);
  for (int id = 0; id < n; ++id) {
    if (!from(id)) continue;
    for (const int* to = links.First(id); to != links.Last(id); ++to) reversed.links[fill[*to]++] = id;
  }
}

// The dependents without repeats and the reverse links, both flat.
void FlattenLinks(const Links& dependents, SFlatLinks& deps, SFlatLinks& preds) {
  const int n = static_cast<int>(dependents.size());
  deps.begin.assign(n + 1, 0);
  std::vector<int> own;
  for (int id = 0; id < n; ++id) {
    const Links::CList list = dependents[id];
    own.assign(list.begin(), list.end());
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    deps.links.insert(deps.links.end(), own.begin(), own.end());
    deps.begin[id + 1] = static_cast<int>(deps.links.size());
  }
  ReverseFlat(deps, n, [](int) { return true; }, preds);
}

// A double-ended queue of ints addressed by absolute indices: the first
// element has index Lo(), and pushing at the front lowers it.
class CIndexedRing {
 public:
  int Lo() const { return lo_; }
  int Hi() const { return lo_ + size_; }
  int Size() const { return size_; }
  int At(int a) const { return buf_[(head_ + static_cast<unsigned>(a - lo_)) & mask_]; }
  int Front() const { return At(lo_); }
  int Back() const { return At(Hi() - 1); }
  void Set(int a, int value) { buf_[(head_ + static_cast<unsigned>(a - lo_)) & mask_] = value; }
  void PushBack(int value) {
    Reserve();
    buf_[(head_ + static_cast<unsigned>(size_)) & mask_] = value;
    ++size_;
  }
  void PushFront(int value) {
    Reserve();
    head_ = (head_ - 1) & mask_;
    buf_[head_] = value;
    ++size_;
    --lo_;
  }
  void PopFront() {
    head_ = (head_ + 1) & mask_;
    --size_;
    ++lo_;
  }
  void PopBack() { --size_; }
  void Reset() {
    std::vector<int>().swap(buf_);
    head_ = mask_ = 0;
    size_ = lo_ = 0;
  }

 private:
  void Reserve() {
    if (static_cast<size_t>(size_) < buf_.size()) return;
    std::vector<int> bigger(std::max<size_t>(4, 2 * buf_.size()));
    for (int k = 0; k < size_; ++k) bigger[k] = buf_[(head_ + static_cast<unsigned>(k)) & mask_];
    buf_.swap(bigger);
    head_ = 0;
    mask_ = static_cast<unsigned>(buf_.size() - 1);
  }

  std::vector<int> buf_;
  unsigned head_ = 0;
  unsigned mask_ = 0;
  int size_ = 0;
  int lo_ = 0;
};

// The scan on acyclic links, with no dependent outside the list.
//
// Every object has a place; the objects not reached yet stand at their own.
// The unsettled places are kept as marks, taken from the front. Settling a
// mark is one swap with the object's first dependent, after which the
// objects that depend on the moved object and now stand behind it are
// marked. The dependent that went to the marked place then carries on
// swapping while nothing in front of it is marked. Such a carry follows the
// path of first dependents, which in the settled part of the list stand at
// rising places, and every object on it takes its successor's place.
//
// The paths that a carry went along are kept as tracks: a queue of objects
// and the queue of the places they hold, the k-th object at the k-th place.
// Carrying a whole track is one step: the object carried in takes the first
// place, the place where the carry started becomes the last one, and the
// objects shift one place on. A link of a track, an object and its
// successor, holds while no other dependent of the object stands before the
// successor. Each link keeps a guard, a place no other dependent stands
// before (the dependents further on in the same track aside, which cannot
// come between); as the places only rise, the shift count at which the
// successor's place reaches the guard is known, and the links are ordered by
// it. A link due is looked at again when its track is carried: its guard is
// recomputed, or the track is cut behind it. A dependent moves in front of
// its old place only as the object that a swap moves, which lowers the
// guards of the objects it depends on. After a carry, the pieces it went
// along are joined into one track.
//
// A carry that starts at p within a track, where no object of the track
// depends on anything but its successor before p, is carried by giving the
// part before p the next places and the last of them p, the track kept
// whole (InsertPlace). And where the scan would take two carries one swap
// at a time, the second following the first along the same path, the first
// is carried first when the second cannot change it (StartsTrain).
class CTrackOrder {
 public:
  explicit CTrackOrder(const Links& dependents)
      : n_(static_cast<int>(dependents.size())),
        pos_(n_),
        track_(n_, -1),
        index_(n_, 0),
        stamp_(n_, 0),
        guard_(n_, kNoGuard),
        further_(n_, kNoGuard),
        marked_(n_, 0) {
    FlattenLinks(dependents, deps_, preds_);
    std::iota(pos_.begin(), pos_.end(), 0);
    MakeHeaps();
    const uint64_t n = n_;
    stepLimit_ = n * n + n;
  }

  std::vector<int> Run() {
    for (frontier_ = 0; frontier_ < n_; ++frontier_) PlaceFrontier(frontier_);
    std::vector<int> order(n_);
    for (int id = 0; id < n_; ++id) order[Place(id)] = id;
    return order;
  }

 private:
  static constexpr int kNoGuard = std::numeric_limits<int>::max();

  // Placing the object x at the frontier p, the scan moves only the objects
  // that stand between the first place s of a dependent of x and p and
  // reach x or are reached by it (any path between two of them stays in
  // those places, the settled part standing each before its dependents).
  // They end on the places they held, each before its dependents, and all
  // other objects stay; every swap on the way is one of two of them. So
  // where those objects form a chain, only one order of them puts each
  // before its dependents, and the scan's result is that order laid on their
  // places, from the start of the step or from any point of it.
  //
  // The tracks settle the step, and while they take long a search for the
  // chain runs beside them: after every allowance of steps, one search that
  // may read a fixed number of links per step, the allowance doubled each
  // time. The step thus costs at most a constant times the cheaper of the
  // two, and a search that finds no chain is not made again.
  static constexpr uint64_t kFirstAllowance = 32;
  static constexpr int64_t kLinksPerStep = 8;
  enum class EChain { kLaid, kNone, kUnpaid };

  void PlaceFrontier(int x) {
    const int p = frontier_;
    int s = 0;
    bool open = FirstDependent(x, s) != -1 && s < p;
    const uint64_t start = steps_;
    uint64_t allowance = kFirstAllowance;
    Settle(x);
    for (;;) {
      if (open && steps_ - start >= allowance) {
        const EChain chain = LayChain(x, s, p, kLinksPerStep * static_cast<int64_t>(allowance));
        open = chain == EChain::kUnpaid;
        allowance *= 2;
      }
      const int marked = NextMark();
      if (marked == -1) break;
      Settle(marked);
    }
  }

  // The objects of the step that places x, between places s and p, laid as
  // their chain, where they form one and `budget` links pay for it.
  EChain LayChain(int x, int s, int p, int64_t budget) {
    if (seen_.empty()) {
      seen_.assign(n_, 0);
      waiting_.assign(n_, 0);
    }
    if (++visit_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0);
      visit_ = 1;
    }
    chain_.clear();
    tracked_.clear();
    chain_.push_back(x);
    if (track_[x] >= 0) tracked_.push_back(x);
    seen_[x] = visit_;
    // Those that reach x (through the objects before it), then those that x
    // reaches.
    for (const SFlatLinks* links : {&preds_, &deps_}) {
      search_.assign(1, x);
      while (!search_.empty()) {
        const int id = search_.back();
        search_.pop_back();
        budget -= links->Last(id) - links->First(id) + 1;
        if (budget < 0) return EChain::kUnpaid;
        for (const int* next = links->First(id); next != links->Last(id); ++next) {
          if (seen_[*next] == visit_) continue;
          const int at = Place(*next);
          if (at < s || at > p) continue;
          if (track_[*next] >= 0) tracked_.push_back(*next);
          seen_[*next] = visit_;
          chain_.push_back(*next);
          search_.push_back(*next);
        }
      }
    }
    // The one order, when there is only one: every object taken has exactly
    // one dependent among those left that waits for nothing else.
    for (int id : chain_) waiting_[id] = 0;
    for (int id : chain_) {
      // Its links both ways, which laying it reads again.
      budget -= deps_.Last(id) - deps_.First(id) + preds_.Last(id) - preds_.First(id) + 1;
      for (const int* dep = deps_.First(id); dep != deps_.Last(id); ++dep) {
        if (*dep != id && seen_[*dep] == visit_) ++waiting_[*dep];
      }
    }
    if (budget < 0) return EChain::kUnpaid;
    int next = -1;
    for (int id : chain_) {
      if (waiting_[id] != 0) continue;
      if (next != -1) return EChain::kNone;
      next = id;
    }
    search_.clear();
    while (next != -1) {
      search_.push_back(next);
      const int id = next;
      next = -1;
      for (const int* dep = deps_.First(id); dep != deps_.Last(id); ++dep) {
        if (*dep == id || seen_[*dep] != visit_ || --waiting_[*dep] != 0) continue;
        if (next != -1) return EChain::kNone;
        next = *dep;
      }
    }
    if (search_.size() != chain_.size()) return EChain::kNone;
    if (!CutOut(tracked_, budget)) return EChain::kUnpaid;
    // Laid on the places in order; those moved in front of where they stood
    // lower the guards of the objects they depend on, as a swap would.
    places_.clear();
    for (int id : chain_) {
      places_.push_back(pos_[id]);
      marked_[id] = 0;
    }
    std::sort(places_.begin(), places_.end());
    for (std::size_t k = 0; k < search_.size(); ++k) {
      const int id = search_[k];
      waiting_[id] = pos_[id];
      pos_[id] = places_[k];
      Reclassify(id);
    }
    for (int id : search_) {
      if (pos_[id] < waiting_[id]) MarkBehind(id, pos_[id]);
    }
    return EChain::kLaid;
  }

  // Takes the objects out of their tracks, each where it stands, while the
  // cuts are paid for; a track cut stays as valid as any cut leaves it.
  bool CutOut(std::vector<int>& ids, int64_t& budget) {
    std::sort(ids.begin(), ids.end(), [&](int a, int b) {
      return track_[a] != track_[b] ? track_[a] < track_[b] : index_[a] < index_[b];
    });
    for (int id : ids) {
      const int t = track_[id];
      if (t < 0) continue;
      // A cut moves the shorter part, and arms each object of it.
      const CIndexedRing& objects = tracks_[t].objects;
      const int at = index_[id];
      const bool left = at - objects.Lo() <= objects.Hi() - at - 1;
      budget -= preds_.Last(id) - preds_.First(id) + 1;
      for (int k = left ? objects.Lo() : at + 1; k < (left ? at : objects.Hi()) && budget >= 0; ++k) {
        const int moved = objects.At(k);
        budget -= deps_.Last(moved) - deps_.First(moved) + preds_.Last(moved) - preds_.First(moved) + 1;
      }
      if (budget < 0) return false;
      Cut(t, at, true);
    }
    return true;
  }

  // A link due at shift count `key` (or, while pending, a guard past the
  // track's last place); valid while the object's stamp is unchanged.
  struct SEntry {
    int64_t key;
    int id;
    uint32_t stamp;
  };
  struct SLater {
    bool operator()(const SEntry& a, const SEntry& b) const { return a.key > b.key; }
  };
  // A heap of links whose entries go stale when the object's stamp moves
  // on; the stale ones are dropped at the top as they are met, and all at
  // once where they have come to outnumber the live ones, so that a heap
  // never holds much more than one entry per object of its track.
  class EntryHeap : public std::priority_queue<SEntry, std::vector<SEntry>, SLater> {
   public:
    template <typename Stale>
    void DropStale(Stale stale) {
      c.erase(std::remove_if(c.begin(), c.end(), stale), c.end());
      std::make_heap(c.begin(), c.end(), comp);
    }
  };

  // The object with absolute index k holds the place with absolute index
  // k + shift; places.Lo() == objects.Lo() + shift.
  struct STrack {
    CIndexedRing objects;
    CIndexedRing places;
    int shift = 0;
    int entered = 0;    // carries that came in from a track in front, since the last join
    EntryHeap due;      // links by the shift count at which they are due
    EntryHeap reach;    // the same by the place index their guard reaches, last first
    EntryHeap pending;  // links whose guard lies past the last place
    EntryHeap low;      // links by the first place of a dependent but the successor, lowest first
    bool lowKept = false;  // low is kept while it is read
    int lowPushes = 0;     // entries pushed since it was last read
  };

  int Place(int id) const {
    const int t = track_[id];
    if (t < 0) return pos_[id];
    const STrack& track = tracks_[t];
    return track.places.At(index_[id] + track.shift);
  }

  // The dependent that stands first (the object itself counts), -1 when
  // there is none.
  int FirstDependent(int id, int& place) {
    const int* const last = deps_.Last(id);
    if (last - deps_.First(id) > kHeapDependents) return FirstInHeap(id, place);
    int first = -1;
    for (const int* dep = deps_.First(id); dep != last; ++dep) {
      const int at = Place(*dep);
      if (first == -1 || at < place) {
        first = *dep;
        place = at;
      }
    }
    return first;
  }

  // The dependents of an object with many of them are kept in a heap by
  // the place they stood at when entered, so that finding the first one
  // (and the guard of its link) does not read them all each time. A
  // dependent moves in front of its place only as the object a swap moves,
  // and is then entered again at its new place (MarkBehind); otherwise it
  // only moves on. So every dependent has an entry at or before its place,
  // and an entry at the top whose dependent still stands there is the
  // first; one whose dependent moved on is entered again where it stands.
  // New entries are appended and put in order when the heap is next read,
  // so that objects moving often cost little while no one reads the heap.
  static constexpr std::ptrdiff_t kHeapDependents = 16;
  static constexpr uint32_t kRefill = std::numeric_limits<uint32_t>::max();
  struct SPlaced {
    int place;
    int id;
    bool operator>(const SPlaced& other) const {
      return place != other.place ? place > other.place : id > other.id;
    }
  };
  using PlaceHeap = std::vector<SPlaced>;

  // Kept out of line, as GuardInHeap: the scan's loop calls FirstDependent
  // and Arm for every swap, and reads few objects through a heap.
  [[gnu::noinline]] int FirstInHeap(int id, int& place) {
    PlaceHeap& heap = OrderedHeap(id);
    ValidateTop(heap);
    ordered_[heapOf_[id]] = static_cast<uint32_t>(heap.size());
    place = heap.front().place;
    return heap.front().id;
  }

  static void Push(PlaceHeap& heap, SPlaced entry) {
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), std::greater<SPlaced>());
  }

  static SPlaced Pop(PlaceHeap& heap) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<SPlaced>());
    const SPlaced entry = heap.back();
    heap.pop_back();
    return entry;
  }

  // The heaps, and for every object the objects with a heap that it is a
  // dependent of.
  void MakeHeaps() {
    heapOf_.assign(n_, -1);
    for (int id = 0; id < n_; ++id) {
      if (deps_.Last(id) - deps_.First(id) <= kHeapDependents) continue;
      heapOf_[id] = static_cast<int>(heaps_.size());
      heaps_.emplace_back();
      ordered_.push_back(0);
      RefillHeap(id);
    }
    ReverseFlat(deps_, n_, [&](int id) { return heapOf_[id] >= 0; }, heapPreds_);
  }

  // The heap of `id` with one entry per dependent, where it stands.
  void RefillHeap(int id) {
    PlaceHeap& heap = heaps_[heapOf_[id]];
    heap.clear();
    for (const int* dep = deps_.First(id); dep != deps_.Last(id); ++dep) heap.push_back({Place(*dep), *dep});
    std::make_heap(heap.begin(), heap.end(), std::greater<SPlaced>());
    ordered_[heapOf_[id]] = static_cast<uint32_t>(heap.size());
  }

  // The heap of `id` with the entries appended since it was last read in
  // order, or filled afresh.
  PlaceHeap& OrderedHeap(int id) {
    const int h = heapOf_[id];
    PlaceHeap& heap = heaps_[h];
    if (ordered_[h] == kRefill) {
      RefillHeap(id);
      return heap;
    }
    for (std::size_t k = ordered_[h]; k < heap.size(); ++k) {
      std::push_heap(heap.begin(), heap.begin() + static_cast<std::ptrdiff_t>(k + 1), std::greater<SPlaced>());
    }
    return heap;
  }

  // Drops or enters again the entries at the top whose dependents no longer
  // stand at their place, until the top one is valid or the heap is empty.
  void ValidateTop(PlaceHeap& heap) {
    while (!heap.empty()) {
      const SPlaced top = heap.front();
      const int at = Place(top.id);
      if (at == top.place) return;
      Pop(heap);
      // Standing further on: entered again. Standing before: entered there
      // when it moved.
      if (at > top.place) Push(heap, {at, top.id});
    }
  }

  // The guard of the link of `id` (at `index` in track t) to `successor`
  // from its heap: the first dependent that is neither the object, nor the
  // successor, nor further on in the same track.
  [[gnu::noinline]] int GuardInHeap(int id, int t, int index, int successor) {
    PlaceHeap& heap = OrderedHeap(id);
    skipped_.clear();
    int guard = kNoGuard;
    furtherInHeap_ = kNoGuard;
    for (ValidateTop(heap); !heap.empty(); ValidateTop(heap)) {
      const SPlaced top = Pop(heap);
      skipped_.push_back(top);
      const int dep = top.id;
      if (dep == id || dep == successor) continue;
      if (track_[dep] == t && index_[dep] > index) {
        furtherInHeap_ = std::min(furtherInHeap_, top.place);
        continue;
      }
      guard = top.place;
      break;
    }
    for (const SPlaced& entry : skipped_) Push(heap, entry);
    ordered_[heapOf_[id]] = static_cast<uint32_t>(heap.size());
    return guard;
  }

  // `moved`, a dependent of `id`, now stands at place q, in front of where
  // it stood. A heap grown to twice its dependents is filled afresh when it
  // is next read, and takes no entries until then: the dependents of an
  // object that is seldom read can move many times in between.
  void EnterMoved(int id, int moved, int q) {
    const int h = heapOf_[id];
    if (ordered_[h] == kRefill) return;
    PlaceHeap& heap = heaps_[h];
    if (heap.size() >= 2 * static_cast<std::size_t>(deps_.Last(id) - deps_.First(id))) {
      ordered_[h] = kRefill;
      heap.clear();
    } else {
      heap.push_back({q, moved});
    }
  }

  // Settles the object at place p (which stands in no track) and carries
  // the dependents it displaces on. The last object of a track carried
  // carries on from p as the track's last, its place the track's last one.
  void Settle(int moving) {
    const int p = pos_[moving];
    pieces_.clear();
    bool join = true;
    int follower = -1;
    int r = 0;
    for (bool first = true;; first = false) {
      int q = 0;
      const int displaced = FirstDependent(moving, q);
      if (displaced == -1 || q >= p) {
        if (track_[moving] < 0) {
          pieces_.push_back(moving);
        } else {
          SchedulePending(track_[moving]);
        }
        break;
      }
      if (++steps_ > stepLimit_) InternalError(kExitInternalObjectOrder);
      if (track_[moving] < 0) {
        pos_[moving] = q;
        Reclassify(moving);
        pieces_.push_back(moving);
        MarkBehind(moving, q);
      } else {
        // It comes from the place it held before this settling, which lies
        // in front of q: nothing that depends on it stands behind q, and
        // the guards of those in front still hold.
        CIndexedRing& places = tracks_[track_[moving]].places;
        places.Set(places.Hi() - 1, q);
        Reclassify(moving);
        SchedulePending(track_[moving]);
      }
      bool hold = false;
      if (follower == -1) {
        hold = MarkBefore(p) && !(first && StartsTrain(q, p, follower, r));
      } else {
        hold = newMark_ < p;
      }
      if (!hold && follower != -1) hold = !OthersBehind(moving, displaced, r);
      if (!hold && track_[displaced] >= 0) {
        if (PrepareCarry(displaced, p)) {
          pieces_.push_back(displaced);
          break;
        }
        hold = track_[displaced] >= 0 && follower != -1 && q < r && LowestOther(track_[displaced]) <= r;
      }
      if (hold) {
        // An earlier mark is settled first: it can move a dependent of the
        // displaced object in front of it.
        if (track_[displaced] >= 0) Cut(track_[displaced], index_[displaced], true);
        pos_[displaced] = p;
        Reclassify(displaced);
        AddMark(displaced);
        join = false;
        break;
      }
      if (track_[displaced] < 0) {
        pos_[displaced] = p;
        Reclassify(displaced);
        moving = displaced;
        continue;
      }
      const int t = track_[displaced];
      Shift(t, p);
      pieces_.push_back(displaced);
      moving = tracks_[t].objects.Back();
    }
    if (join) JoinPieces();
  }

  // A train: the first swap of a settling moved an object to q, and the
  // only mark it made before p is one object y at r, which depends on it.
  // Settled first, y would take q and send the moved object to r, where it
  // waits until the carry from p has moved its successor in front of r; and
  // so on along the carry's path, one swap behind it, until the path passes
  // r. While every object on the path below r depends on nothing else
  // before r, the two carries touch nothing the other reads: the carry from
  // p can go on first, and y follows it along the same track afterwards.
  // Nor may y, when moved, leave anything else marked before p.
  bool StartsTrain(int q, int p, int& follower, int& r) {
    const auto [place, y] = marks_.top();
    marks_.pop();
    DropStaleMarks();
    const bool alone = marks_.empty() || marks_.top().first >= p;
    marks_.push({place, y});
    if (!alone || preds_.Last(y) - preds_.First(y) > kHeapDependents) return false;
    for (const int* before = preds_.First(y); before != preds_.Last(y); ++before) {
      const int at = Place(*before);
      if (*before != y && at > q && at < place) return false;
    }
    follower = y;
    r = place;
    newMark_ = std::numeric_limits<int>::max();
    return true;
  }

  // True when `id` stands behind r, or no dependent of it but `successor`
  // stands before r.
  bool OthersBehind(int id, int successor, int r) {
    if (Place(id) > r) return true;
    if (deps_.Last(id) - deps_.First(id) > kHeapDependents) return false;
    for (const int* dep = deps_.First(id); dep != deps_.Last(id); ++dep) {
      if (*dep != id && *dep != successor && Place(*dep) <= r) return false;
    }
    return true;
  }

  // A heap kept for a track that is no longer read is dropped once its
  // entries since the last read outnumber twice the track's objects.
  void PushLow(STrack& track, int id) {
    if (!track.lowKept) return;
    if (++track.lowPushes > 2 * track.objects.Size() + 32) {
      EntryHeap().swap(track.low);
      track.lowKept = false;
      return;
    }
    const int low = std::min(guard_[id], further_[id]);
    if (low != kNoGuard) track.low.push({low, id, stamp_[id]});
  }

  // The first place that a dependent of an object of track t stands at,
  // its successor aside (a lower bound). The heap is kept while it is read:
  // it is filled when read after a while, the objects armed again to find
  // the dependents further on, and afresh when it has grown to twice the
  // track.
  int LowestOther(int t) {
    STrack& track = tracks_[t];
    EntryHeap& low = track.low;
    track.lowPushes = 0;
    if (!track.lowKept) {
      track.lowKept = true;
      for (int k = track.objects.Lo(); k < track.objects.Hi(); ++k) Arm(track.objects.At(k));
    } else if (low.size() > 2 * static_cast<std::size_t>(track.objects.Size()) + 32) {
      EntryHeap().swap(low);
      for (int k = track.objects.Lo(); k < track.objects.Hi(); ++k) PushLow(track, track.objects.At(k));
    }
    track.lowPushes = 0;
    while (!low.empty() && Stale(low.top(), t)) low.pop();
    return low.empty() ? kNoGuard : static_cast<int>(low.top().key);
  }

  // Carries the part of track t that stands before p in place, without
  // cutting the track there: its objects shift one place on, the last of
  // them to p. No dependent of the track's objects but their successors
  // stands before p, so no link's guard lies among the places that change.
  // `at` is the index of the first place behind p.
  bool InsertPlace(int t, int p, int at) {
    STrack& track = tracks_[t];
    const int lo = track.places.Lo();
    if (at == lo || at >= track.places.Hi()) return false;
    if (at - lo > 16 * (track.places.Hi() - at)) return false;
    if (LowestOther(t) <= p) return false;
    for (int a = lo; a < at - 1; ++a) track.places.Set(a, track.places.At(a + 1));
    track.places.Set(at - 1, p);
    return true;
  }

  // Makes `head` the first object of its track, cuts off the objects
  // standing behind p and every link that no longer holds. True when the
  // part before p was carried without cutting the track (InsertPlace).
  bool PrepareCarry(int head, int p) {
    int t = track_[head];
    if (index_[head] != tracks_[t].objects.Lo()) {
      Cut(t, index_[head], false);
      t = track_[head];
      if (t < 0) return false;
    }
    {
      const STrack& track = tracks_[t];
      const int s = FirstPlaceAtLeast(track, track.places.Lo(), p);
      if (InsertPlace(t, p, s)) return true;
      if (s < track.places.Hi()) {
        Cut(t, s - track.shift, false);
        t = track_[head];
        if (t < 0) return false;
      }
    }
    while ((t = track_[head]) >= 0) {
      STrack& track = tracks_[t];
      if (track.due.empty()) return false;
      const SEntry entry = track.due.top();
      if (Stale(entry, t)) {
        track.due.pop();
        continue;
      }
      if (entry.key > track.shift) return false;
      track.due.pop();
      const int id = entry.id;
      Arm(id);
      const int index = index_[id];
      if (guard_[id] == kNoGuard || guard_[id] > track.places.At(index + 1 + track.shift)) continue;
      Cut(t, index + 1, false);
    }
    return false;
  }

  bool Stale(const SEntry& entry, int t) const {
    return stamp_[entry.id] != entry.stamp || track_[entry.id] != t;
  }

  // The carry of track t: its first place goes to the object carried in,
  // and place p becomes its last. The settling gives the pending links
  // their shift counts once the last place is known: the last object
  // carries on in front of p when its first dependent stands there, and the
  // links whose guard only p reaches would come due at once.
  void Shift(int t, int p) {
    STrack& track = tracks_[t];
    ++track.shift;
    track.places.PopFront();
    track.places.PushBack(p);
    Reclassify(track.objects.Back());
  }

  // Gives the pending links whose guard the last place has reached their
  // shift count.
  void SchedulePending(int t) {
    STrack& track = tracks_[t];
    const int last = track.places.Back();
    while (!track.pending.empty()) {
      const SEntry entry = track.pending.top();
      if (Stale(entry, t)) {
        track.pending.pop();
        continue;
      }
      if (entry.key > last) return;
      track.pending.pop();
      ++stamp_[entry.id];
      Schedule(entry.id, static_cast<int>(entry.key));
    }
  }

  // The first absolute place index from `from` on whose place is at least
  // `place`; places.Hi() when none.
  static int FirstPlaceAtLeast(const STrack& track, int from, int place) {
    int lo = from;
    int hi = track.places.Hi();
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (track.places.At(mid) < place) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }

  // Computes the guard of the link of `id` afresh and schedules it.
  void Arm(int id) {
    ++stamp_[id];
    const int t = track_[id];
    const STrack& track = tracks_[t];
    const int index = index_[id];
    guard_[id] = kNoGuard;
    further_[id] = kNoGuard;
    if (index + 1 >= track.objects.Hi()) return;
    const int successor = track.objects.At(index + 1);
    if (deps_.Last(id) - deps_.First(id) > kHeapDependents) {
      const int guard = GuardInHeap(id, t, index, successor);
      further_[id] = furtherInHeap_;
      Schedule(id, guard);
      return;
    }
    int guard = kNoGuard;
    int further = kNoGuard;
    for (const int* dep = deps_.First(id); dep != deps_.Last(id); ++dep) {
      if (*dep == id || *dep == successor) continue;
      if (track_[*dep] == t && index_[*dep] > index) {
        if (track.lowKept) further = std::min(further, Place(*dep));
        continue;
      }
      guard = std::min(guard, Place(*dep));
    }
    further_[id] = further;
    Schedule(id, guard);
  }

  // A dependent of `id` now stands at `place`.
  void LowerGuard(int id, int place) {
    const int t = track_[id];
    if (t < 0 || place >= guard_[id]) return;
    if (index_[id] + 1 >= tracks_[t].objects.Hi()) return;
    ++stamp_[id];
    Schedule(id, place);
  }

  void Schedule(int id, int guard) {
    guard_[id] = guard;
    if (guard == kNoGuard && further_[id] == kNoGuard) return;
    STrack& track = tracks_[track_[id]];
    PushLow(track, id);
    if (guard == kNoGuard) return;
    const int index = index_[id];
    const int s = FirstPlaceAtLeast(track, index + 1 + track.shift, guard);
    if (s < track.places.Hi()) {
      Push(track, track.due, {s - index - 1, id, stamp_[id]});
      Push(track, track.reach, {-static_cast<int64_t>(s), id, stamp_[id]});
    } else {
      Push(track, track.pending, {guard, id, stamp_[id]});
    }
  }

  void Push(const STrack& track, EntryHeap& heap, const SEntry& entry) {
    heap.push(entry);
    if (heap.size() > 2 * static_cast<std::size_t>(track.objects.Size()) + 32) {
      const int t = track_[entry.id];
      heap.DropStale([&](const SEntry& e) { return Stale(e, t); });
    }
  }

  // Marks the objects that depend on `moved`, now at place q, and stand
  // behind it in the reached part; lowers the guards of those in front.
  void MarkBehind(int moved, int q) {
    for (const int* before = heapPreds_.First(moved); before != heapPreds_.Last(moved); ++before) {
      EnterMoved(*before, moved, q);
    }
    const int* const first = preds_.First(moved);
    auto visit = [&](int before) {
      if (before == moved) return;
      const int at = Place(before);
      if (at > q && at <= frontier_) {
        if (track_[before] >= 0) Cut(track_[before], index_[before], true);
        AddMark(before);
      } else if (at < q) {
        LowerGuard(before, q);
      }
    };
    const int* const last = preds_.Last(moved);
    if (Indexed(moved)) {
      // Those standing in front of q with no link to guard are left as
      // they are; the rest in the order of the list, as the scan of all
      // would, unless they are most of them.
      SPredSet& set = predSets_[predSetOf_[moved]];
      std::vector<int>& some = markSome_;
      some.clear();
      for (int edge : set.linked) some.push_back(predEdges_[edge].k);
      for (auto it = set.placed.upper_bound({q, std::numeric_limits<int>::max()});
           it != set.placed.end() && it->first <= frontier_; ++it) {
        some.push_back(it->second);
      }
      if (4 * some.size() < static_cast<std::size_t>(last - first)) {
        std::sort(some.begin(), some.end());
        for (int k : some) visit(first[k]);
        return;
      }
    }
    for (const int* before = first; before != last; ++before) visit(*before);
  }

  void AddMark(int id) {
    if (marked_[id]) return;
    marked_[id] = 1;
    newMark_ = std::min(newMark_, pos_[id]);
    marks_.push({pos_[id], id});
  }

  bool MarkBefore(int p) {
    DropStaleMarks();
    return !marks_.empty() && marks_.top().first < p;
  }

  void DropStaleMarks() {
    while (!marks_.empty()) {
      const auto [place, id] = marks_.top();
      if (marked_[id] && track_[id] < 0 && pos_[id] == place) return;
      marks_.pop();
    }
  }

  int NextMark() {
    DropStaleMarks();
    if (marks_.empty()) return -1;
    const int id = marks_.top().second;
    marks_.pop();
    marked_[id] = 0;
    return id;
  }

  int NewTrack() {
    if (!freeTracks_.empty()) {
      const int t = freeTracks_.back();
      freeTracks_.pop_back();
      return t;
    }
    tracks_.emplace_back();
    return static_cast<int>(tracks_.size()) - 1;
  }

  void FreeTrack(int t) {
    STrack& track = tracks_[t];
    track.objects.Reset();
    track.places.Reset();
    track.shift = 0;
    track.entered = 0;
    EntryHeap().swap(track.due);
    EntryHeap().swap(track.reach);
    EntryHeap().swap(track.pending);
    EntryHeap().swap(track.low);
    track.lowKept = false;
    track.lowPushes = 0;
    freeTracks_.push_back(t);
  }

  void Append(int t, int id, int place) {
    STrack& track = tracks_[t];
    track.objects.PushBack(id);
    track.places.PushBack(place);
    track_[id] = t;
    index_[id] = track.objects.Hi() - 1;
    if (track.objects.Size() > 1) Reclassify(track.objects.At(index_[id] - 1));
    Reclassify(id);
  }

  void Prepend(int t, int id, int place) {
    STrack& track = tracks_[t];
    track.objects.PushFront(id);
    track.places.PushFront(place);
    track_[id] = t;
    index_[id] = track.objects.Lo();
    Reclassify(id);
  }

  void MakeFree(int id, int place) {
    track_[id] = -1;
    pos_[id] = place;
    Reclassify(id);
    guard_[id] = kNoGuard;
    further_[id] = kNoGuard;
    ++stamp_[id];
  }

  // The objects depending on `left`, which has left track t, may have left
  // it out of their guard.
  void LeftTrack(int left, int place, int t) {
    const int* const first = preds_.First(left);
    const int* const last = preds_.Last(left);
    if (Indexed(left)) {
      // Only those with a link have a guard to lower.
      const std::vector<int>& linked = predSets_[predSetOf_[left]].linked;
      if (4 * linked.size() < static_cast<std::size_t>(last - first)) {
        std::vector<int>& some = leftSome_;
        some.clear();
        for (int edge : linked) some.push_back(predEdges_[edge].k);
        std::sort(some.begin(), some.end());
        for (int k : some) {
          if (track_[first[k]] == t) LowerGuard(first[k], place);
        }
        return;
      }
    }
    for (const int* before = first; before != last; ++before) {
      if (*before != left && track_[*before] == t) LowerGuard(*before, place);
    }
  }

  // The objects before an object with many of them (preds_) are kept in
  // two parts once it has been read in full a few times, so that its moves
  // and its leaving a track read only those that can change: the ones with
  // a link in a track, and the others (free, or last in their track) by
  // place, as only those standing behind the object are marked. Every
  // object so kept has a list of its entries, and enters anew where its
  // place or link changes (Reclassify). An object read in full costs its
  // list a few times before it is kept so, and most are never read again.
  static constexpr std::ptrdiff_t kIndexedPreds = 16;
  static constexpr int kFullReads = 4;
  struct SPredEdge {
    int set;    // in predSets_
    int k;      // the object's index in the preds of the set's object
    int at;     // the place it is kept at, -1: linked
    int entry;  // its index in the set's linked part, while linked
    int next;   // the object's next entry, -1: none
  };
  struct SPredSet {
    std::set<std::pair<int, int>> placed;  // (place, k)
    std::vector<int> linked;               // edges
  };

  // Whether the objects before `id` are kept in parts; counts a read in
  // full otherwise, and keeps them so after the last one allowed.
  bool Indexed(int id) {
    if (preds_.Last(id) - preds_.First(id) <= kIndexedPreds) return false;
    if (predSetOf_.empty()) {
      predSetOf_.assign(n_, -1);
      edgeHead_.assign(n_, -1);
    }
    int& state = predSetOf_[id];
    if (state >= 0) return true;
    if (--state >= -kFullReads) return false;
    state = static_cast<int>(predSets_.size());
    predSets_.emplace_back();
    SPredSet& set = predSets_.back();
    const int* const first = preds_.First(id);
    for (const int* before = first; before != preds_.Last(id); ++before) {
      if (*before == id) continue;
      const int at = edgeHead_[*before] == -1 ? KeptAt(*before) : predEdges_[edgeHead_[*before]].at;
      const int edge = static_cast<int>(predEdges_.size());
      const int k = static_cast<int>(before - first);
      predEdges_.push_back({state, k, at, -1, edgeHead_[*before]});
      edgeHead_[*before] = edge;
      if (at == -1) {
        predEdges_.back().entry = static_cast<int>(set.linked.size());
        set.linked.push_back(edge);
      } else {
        set.placed.insert({at, k});
      }
    }
    return false;
  }

  // Where `id` is kept: its place, or -1 while it has a link in a track.
  int KeptAt(int id) const {
    const int t = track_[id];
    if (t < 0) return pos_[id];
    const STrack& track = tracks_[t];
    return index_[id] + 1 < track.objects.Hi() ? -1 : track.places.Back();
  }

  // Enters `id` anew where it is kept.
  void Reclassify(int id) {
    if (edgeHead_.empty()) return;
    int edge = edgeHead_[id];
    if (edge == -1) return;
    const int at = KeptAt(id);
    const int was = predEdges_[edge].at;
    if (at == was) return;
    for (; edge != -1; edge = predEdges_[edge].next) {
      SPredEdge& e = predEdges_[edge];
      SPredSet& set = predSets_[e.set];
      if (was == -1) {
        const int moved = set.linked.back();
        set.linked[e.entry] = moved;
        predEdges_[moved].entry = e.entry;
        set.linked.pop_back();
      } else {
        set.placed.erase({was, e.k});
      }
      e.at = at;
      if (at == -1) {
        e.entry = static_cast<int>(set.linked.size());
        set.linked.push_back(edge);
      } else {
        set.placed.insert({at, e.k});
      }
    }
  }

  // Cuts track t in front of absolute object index `at`; with `drop` the
  // object there leaves the track. The shorter part is moved to a new track
  // so that cutting costs the length of the shorter part.
  void Cut(int t, int at, bool drop) {
    STrack& track = tracks_[t];
    const int lo = track.objects.Lo();
    const int hi = track.objects.Hi();
    const int rightBegin = drop ? at + 1 : at;
    const int leftSize = at - lo;
    const int rightSize = hi - rightBegin;
    const int dropped = drop ? track.objects.At(at) : -1;
    const int droppedPlace = drop ? track.places.At(at + track.shift) : 0;
    moved_.clear();
    if (leftSize <= rightSize) {
      for (int k = lo; k < at; ++k) moved_.push_back({track.objects.At(k), track.places.At(k + track.shift)});
      for (int k = lo; k < rightBegin; ++k) {
        track.objects.PopFront();
        track.places.PopFront();
      }
    } else {
      for (int k = rightBegin; k < hi; ++k) moved_.push_back({track.objects.At(k), track.places.At(k + track.shift)});
      for (int k = at; k < hi; ++k) {
        track.objects.PopBack();
        track.places.PopBack();
      }
      // The links due at a place cut off wait for the places to come. A link
      // due at the first place cut off keeps its entry: the next place
      // pushed there is the first one it can reach, and its guard is checked
      // when the entry comes due, so it is at worst looked at early. Moving
      // those links too would move every link guarded near the end of a long
      // track on each carry that cuts the track's end and pushes one place.
      const int placesEnd = track.places.Hi();
      while (!track.reach.empty()) {
        const SEntry entry = track.reach.top();
        if (Stale(entry, t)) {
          track.reach.pop();
          continue;
        }
        if (-entry.key <= placesEnd) break;
        track.reach.pop();
        ++stamp_[entry.id];
        track.pending.push({guard_[entry.id], entry.id, stamp_[entry.id]});
        PushLow(track, entry.id);
      }
      // The new last object has lost its link.
      const int last = track.objects.Back();
      Reclassify(last);
      ++stamp_[last];
      guard_[last] = kNoGuard;
      further_[last] = kNoGuard;
    }
    if (dropped != -1) MakeFree(dropped, droppedPlace);
    if (tracks_[t].objects.Size() == 1) {
      const int alone = tracks_[t].objects.Front();
      MakeFree(alone, tracks_[t].places.Front());
      FreeTrack(t);
    }
    std::vector<std::pair<int, int>> moved;
    moved.swap(moved_);
    if (moved.size() == 1) {
      MakeFree(moved[0].first, moved[0].second);
    } else if (moved.size() > 1) {
      const int u = NewTrack();
      for (const auto& [id, place] : moved) Append(u, id, place);
      for (const auto& [id, place] : moved) Arm(id);
    }
    if (dropped != -1) LeftTrack(dropped, droppedPlace, t);
    for (const auto& [id, place] : moved) LeftTrack(id, place, t);
    moved.swap(moved_);
  }

  // The carry of this settling went along the pieces in order, each piece
  // the first dependent of the one before: they are joined into one track.
  // A single swap of two objects makes no track: most swaps are never
  // carried again, and a path that is gets its track on the next carry.
  void JoinPieces() {
    if (pieces_.size() < 2) return;
    if (pieces_.size() == 2 && track_[pieces_[0]] < 0 && track_[pieces_[1]] < 0) return;
    int head = pieces_[0];
    for (size_t k = 1; k < pieces_.size(); ++k) head = Join(head, pieces_[k]);
  }

  bool IsHead(int id) const {
    const int t = track_[id];
    return t < 0 || tracks_[t].objects.Front() == id;
  }

  int LastPlace(int id) const {
    const int t = track_[id];
    return t < 0 ? pos_[id] : tracks_[t].places.Back();
  }

  int Size(int id) const {
    const int t = track_[id];
    return t < 0 ? 1 : tracks_[t].objects.Size();
  }

  // Joins the piece headed by `first` with the one headed by `second`
  // standing behind it; returns the head of what follows.
  int Join(int first, int second) {
    if (!IsHead(first) || !IsHead(second) || LastPlace(first) >= Place(second)) return second;
    if (track_[first] >= 0 && track_[second] >= 0) {
      // Two tracks are joined only once the carries over their border have
      // paid for moving the shorter one, so that a border where carries
      // keep starting (and would cut the joined track again) is kept.
      STrack& into = tracks_[track_[second]];
      if (++into.entered < std::min(Size(first), Size(second))) return second;
      tracks_[track_[first]].entered = 0;
      into.entered = 0;
    }
    if (Size(first) >= Size(second)) {
      int t = track_[first];
      if (t < 0) {
        t = NewTrack();
        Append(t, first, pos_[first]);
      }
      const int oldLast = tracks_[t].objects.Back();
      TakeMembers(second);
      for (const auto& [id, place] : moved_) Append(t, id, place);
      Arm(oldLast);
      for (const auto& [id, place] : moved_) Arm(id);
      SchedulePending(t);
    } else {
      const int t = track_[second];
      TakeMembers(first);
      for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) Prepend(t, it->first, it->second);
      for (const auto& [id, place] : moved_) Arm(id);
    }
    return first;
  }

  // The objects of `id`'s track with their places (or `id` alone with its
  // own), in track order, into moved_; the track is freed.
  void TakeMembers(int id) {
    moved_.clear();
    if (track_[id] < 0) {
      moved_.push_back({id, pos_[id]});
      return;
    }
    const int u = track_[id];
    const STrack& from = tracks_[u];
    for (int k = from.objects.Lo(); k < from.objects.Hi(); ++k) {
      moved_.push_back({from.objects.At(k), from.places.At(k + from.shift)});
    }
    FreeTrack(u);
  }

  const int n_;
  SFlatLinks deps_;
  SFlatLinks preds_;
  std::vector<int> pos_;       // the place of each object outside the tracks
  std::vector<int> track_;     // -1: in no track
  std::vector<int> index_;     // absolute index in its track
  std::vector<uint32_t> stamp_;
  std::vector<int> guard_;
  std::vector<int> further_;  // the first place of a dependent further on in the track, when armed
  std::vector<char> marked_;
  std::vector<STrack> tracks_;
  std::vector<int> freeTracks_;
  std::vector<int> heapOf_;  // -1: few dependents, read in full
  SFlatLinks heapPreds_;
  std::vector<PlaceHeap> heaps_;
  std::vector<uint32_t> ordered_;  // the entries of each heap in heap order, or kRefill
  // Both made when an object with many before it is first read.
  std::vector<int> predSetOf_;  // in predSets_; < 0: read in full, -1 - the reads so far
  std::vector<SPredSet> predSets_;
  std::vector<SPredEdge> predEdges_;
  std::vector<int> edgeHead_;  // the first entry of each object, -1: none
  std::vector<int> markSome_;
  std::vector<int> leftSome_;
  std::vector<SPlaced> skipped_;
  int furtherInHeap_ = 0;
  int newMark_ = 0;
  std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<std::pair<int, int>>> marks_;
  std::vector<int> pieces_;
  std::vector<std::pair<int, int>> moved_;
  int frontier_ = 0;
  uint64_t steps_ = 0;
  // Made at the first search.
  std::vector<uint32_t> seen_;  // visit_: found by the present search
  uint32_t visit_ = 0;
  std::vector<int> waiting_;  // in the present search: links within it, then old places
  std::vector<int> chain_;
  std::vector<int> tracked_;  // those of chain_ found in a track
  std::vector<int> search_;
  std::vector<int> places_;
  uint64_t stepLimit_ = 0;
};

}  // namespace

CDependentLists::CDependentLists(const std::vector<std::vector<int>>& lists) {
  std::size_t ids = 0;
  for (const std::vector<int>& list : lists) ids += list.size();
  Reserve(lists.size(), ids);
  for (const std::vector<int>& list : lists) {
    ids_.insert(ids_.end(), list.begin(), list.end());
    EndList();
  }
}

void CDependentLists::Reserve(std::size_t lists, std::size_t ids) {
  ends_.reserve(lists);
  ids_.reserve(ids);
}

std::vector<int> OrderBeforeDependents(const Links& dependents) {
  if (HasDependencyCycle(dependents)) InternalError(kExitInternalObjectOrder);
  if (HasOutsideDependent(dependents)) return OrderBySwaps(dependents);
  return CTrackOrder(dependents).Run();
}
