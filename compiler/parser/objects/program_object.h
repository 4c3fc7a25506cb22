// Program objects: the nodes of the compiled program and the one list that
// holds them for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parser/objects/joined_text.h"

// Kind of a program object. A call of a built-in function gets the function
// id of its name (gFunctionIdByName); the kinds below are the ones the
// statement compiler assigns by itself.
enum EObjectKind : int {
  kKindConstant = 6,
  kKindInput = 14,          // input(): a group address read as a value
  kKindMessageOut = 15,
  kKindAnd = 16,
  kKindOr = 17,
  kKindEqual = 18,
  kKindGreater = 19,
  kKindGreaterEqual = 20,
  kKindLess = 21,
  kKindLessEqual = 22,
  kKindPlus = 23,
  kKindTimes = 24,
  kKindIf = 25,             // the then object of an if
  kKindVariable = 26,
  kKindNot = 27,
  kKindNotEqual = 28,
  kKindNegate = 29,
  kKindDivide = 43,
  kKindElse = 47,
  kKindGroupAddress = 51,
  kKindSet = 61,            // an assignment inside a branch
  kKindMinus = 72,
  kKindXor = 73,
  kKindUnassigned = 0xffff, // marker: nothing assigned yet
};

struct SProgramObject;

// The ETS columns of an imported address, by column name. Only addresses
// have them, so the map is made with the first entry and the other objects
// carry one pointer.
class CAddressAttributes {
 public:
  using Map = std::map<std::string, std::string>;

  CAddressAttributes() = default;
  CAddressAttributes(const CAddressAttributes& other) { *this = other; }
  CAddressAttributes& operator=(const CAddressAttributes& other) {
    map_ = other.map_ ? std::make_unique<Map>(*other.map_) : nullptr;
    return *this;
  }
  CAddressAttributes(CAddressAttributes&&) noexcept = default;
  CAddressAttributes& operator=(CAddressAttributes&&) noexcept = default;
  CAddressAttributes& operator=(std::initializer_list<Map::value_type> entries) {
    map_ = std::make_unique<Map>(entries);
    return *this;
  }

  std::string& operator[](const std::string& column) {
    if (!map_) map_ = std::make_unique<Map>();
    return (*map_)[column];
  }
  Map::const_iterator find(const std::string& column) const { return map_ ? map_->find(column) : None().end(); }
  Map::const_iterator begin() const { return map_ ? map_->begin() : None().end(); }
  Map::const_iterator end() const { return map_ ? map_->end() : None().end(); }
  std::size_t count(const std::string& column) const { return map_ ? map_->count(column) : 0; }
  std::size_t size() const { return map_ ? map_->size() : 0; }
  bool empty() const { return size() == 0; }

 private:
  static const Map& None() {
    static const Map none;
    return none;
  }
  std::unique_ptr<Map> map_;
};

// The if objects that an object is recorded under (SProgramObject::branches).
// Most objects have none, so the list costs one pointer until its first
// entry.
class CBranchList {
 public:
  using List = std::vector<SProgramObject*>;

  List::const_iterator begin() const { return Items().begin(); }
  List::const_iterator end() const { return Items().end(); }
  bool empty() const { return list_ == nullptr || list_->empty(); }
  void push_back(SProgramObject* object) {
    if (!list_) list_ = std::make_unique<List>();
    list_->push_back(object);
  }
  CBranchList& operator=(std::initializer_list<SProgramObject*> entries) {
    list_ = std::make_unique<List>(entries);
    return *this;
  }
  const List& Items() const { return list_ ? *list_ : None(); }

 private:
  static const List& None() {
    static const List none;
    return none;
  }
  std::unique_ptr<List> list_;
};

inline bool operator==(const CBranchList& a, const CBranchList::List& b) { return a.Items() == b; }

// Every program object of the run, by pointer; an object's number is its
// index after the optimiser's last renumbering. Objects are never deleted.
using ProgramObjectVector = std::vector<SProgramObject*>;

// A mark no object carries yet: a walk over the object graph stamps the
// objects it visits with it instead of keeping a set of them. Walks that
// use it must not nest.
std::uint64_t NewWalkMark();

// Calls visit(object) for `start` and every object below it through the
// inputs, each once (input lists may hold cycles), depth first, an object
// before its inputs, inputs in list order; stops at the first visit that
// returns true and returns whether one did.
template <typename VisitT>
bool WalkBelow(const SProgramObject* start, VisitT visit);

struct SProgramObject {
  SProgramObject() = default;
  // An object owns its entries in the stores of the lists below
  // (levelSources, inputOf): it gives them back when it goes, and is not
  // copied.
  SProgramObject(const SProgramObject&) = delete;
  SProgramObject& operator=(const SProgramObject&) = delete;
  ~SProgramObject();

  int kind = kKindUnassigned;   // EObjectKind
  int bitLength = 0;            // NEibHelfer::EBitLen code, 0 = none yet
  int dataType = 0;             // EDataType code, 0 = none yet
  unsigned number = 0;          // see numberStamp
  std::string value;            // literal or initial value ("DEF:")
  std::string name;             // "NAM:" and the Kelbench tables
  // A name kept joined instead, with `name` empty: a message-out object's,
  // its call's text. Spelt out only where it is written (SpelledName).
  CJoinedText joinedName;
  CJoinedText text;             // registered expression texts, joined by "|"
  std::vector<SProgramObject*> inputs;
  SProgramObject* source = nullptr;  // object the fold merges this one into
  // If objects (kinds 25, 47) recorded by placement; a dependent that is also
  // listed here is not written as a dependency.
  CBranchList branches;
  std::vector<SProgramObject*> dependents;
  CAddressAttributes attributes;  // ETS columns of an address
  bool bitLengthSet = false;
  bool dataTypeSet = false;
  bool typeComplete = false;    // set only by MergeDataType
  bool predefined = false;      // defined by the predefined constants
  bool initialRead = false;     // read from the bus at start ("IRD:1")
  SProgramObject* gate = nullptr;
  // Where ObjectPosition last saw this object in the object list; only a
  // hint, checked against the list before it is believed.
  mutable std::size_t listPosition = static_cast<std::size_t>(-1);
  // The cycle check's state (dependency_levels.h): a level that never falls
  // along a dependency edge (dependencyLevel, kept beside kindsBelow
  // below), the list (link_lists.h; CLinkLists::kEnd: empty) of the objects
  // of the same level that have this one as a dependent, and the last
  // search that met this object.
  std::uint32_t levelSources = UINT32_MAX;
  std::uint64_t levelSearchMark = 0;
  // The list (link_lists.h; CLinkLists::kEnd: empty) of the objects that
  // have this one among their inputs, once per entry, and
  // the tracked kinds found anywhere below this object through its inputs
  // (kinds_below.h).
  std::uint32_t inputOf = UINT32_MAX;
  std::uint32_t kindsBelow = 0;
  std::uint32_t dependencyLevel = 1;  // the cycle check's level (see levelSources)
  // The gathering walk's skip (object_placement.cpp): the first object
  // below this one, along its one input that leads to the kind gathered,
  // that is of that kind or has several such inputs; valid while
  // gatherStamp is the kind's KindsBelowStamp.
  SProgramObject* gatherSkip = nullptr;
  std::uint64_t gatherStamp = 0;
  // The walk (NewWalkMark) that last visited this object.
  mutable std::uint64_t walkMark = 0;
  // The number that gObjectNumberMap holds for this object (`number`, kept
  // beside the kind above), valid while numberStamp is the map's current
  // stamp.
  std::uint64_t numberStamp = 0;

  bool IsKind(int k) const { return kind == k; }

  // The name as written: `name`, or the joined name spelt out.
  std::string SpelledName() const { return joinedName.empty() ? name : joinedName.str(); }

  // True when this object or any object reachable through `inputs` has kind k.
  // Ends on cyclic input lists.
  bool DependsOnKind(int k) const;

  // Merges {bitLength, dataType} into the object; throws
  // NMeldungen::CRuntimeError 12 on a conflict. True when b or t is not 0.
  bool MergeDataType(int b, int t);

  bool HasSourceObject() const { return source != nullptr; }

  // A group address named exactly `n` gets its initial-read flag; true then.
  bool MarkInitialRead(const std::string& n);

  // Defined with the record formatter: the 16-bit bus address of a group
  // address object (0x10000 for other kinds).
  unsigned GroupAddress() const;

  // Defined with the optimiser: detaches group-address-like objects from their
  // gate and from the dependents of if objects.
  void DropAddressDependencies();
};

template <typename VisitT>
bool WalkBelow(const SProgramObject* start, VisitT visit) {
  std::vector<const SProgramObject*> stack{start};
  const std::uint64_t mark = NewWalkMark();
  while (!stack.empty()) {
    const SProgramObject* object = stack.back();
    stack.pop_back();
    if (object == nullptr || object->walkMark == mark) continue;
    object->walkMark = mark;
    if (visit(object)) return true;
    for (auto it = object->inputs.rbegin(); it != object->inputs.rend(); ++it) stack.push_back(*it);
  }
  return false;
}
