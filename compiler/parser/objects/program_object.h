// Program objects: the nodes of the compiled program and the one list that
// holds them for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parser/objects/compact_string.h"
#include "parser/objects/joined_text.h"
#include "parser/objects/object_list.h"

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

// What few objects have: the ETS columns of an imported address, the if
// objects an object is recorded under, a name kept joined. An object
// carries one pointer to them, made with the first one set.
struct SObjectExtras {
  // The ETS columns of an address, by column name.
  std::map<std::string, std::string> attributes;
  // If objects (kinds 25, 47) recorded by placement; a dependent that is
  // also listed here is not written as a dependency.
  std::vector<SProgramObject*> branches;
  // A name kept joined instead of `name`: a message-out object's, its
  // call's text. Spelt out only where it is written (SpelledName).
  CJoinedText joinedName;
  // The object the fold merges this one into (a negation's or an address
  // call's operand).
  SProgramObject* source = nullptr;
};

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

  // Narrow where the range allows: a program may hold millions of objects.
  std::uint16_t kind = kKindUnassigned;  // EObjectKind or a function id
  std::int16_t bitLength = 0;            // NEibHelfer::EBitLen code, 0 = none yet
  std::int16_t dataType = 0;             // EDataType code, 0 = none yet
  bool bitLengthSet = false;
  bool dataTypeSet = false;
  bool typeComplete = false;    // set only by MergeDataType
  bool predefined = false;      // defined by the predefined constants
  bool initialRead = false;     // read from the bus at start ("IRD:1")
  bool released = false;        // a write's reserved value object, taken out of the list again
  unsigned number = 0;          // see numberStamp
  CCompactString value;         // literal or initial value ("DEF:")
  CCompactString name;          // "NAM:" and the Kelbench tables
  CJoinedText text;             // registered expression texts, joined by "|"
  CObjectList inputs;
  CObjectList dependents;
  // Attributes, branches, joined name and source (SObjectExtras): null
  // while the object has none. Read through the accessors below.
  std::unique_ptr<SObjectExtras> extras;
  SProgramObject* gate = nullptr;
  // Where ObjectPosition last saw this object in the object list; only a
  // hint, checked against the list before it is believed.
  mutable std::uint32_t listPosition = static_cast<std::uint32_t>(-1);
  // The number that gObjectNumberMap holds for this object (`number`
  // above), valid while numberStamp is the map's current stamp.
  std::uint32_t numberStamp = 0;
  // The cycle check's state (dependency_levels.h): a level that never falls
  // along a dependency edge, the list (link_lists.h; CLinkLists::kEnd:
  // empty) of the objects of the same level that have this one as a
  // dependent, and the last search that met this object.
  std::uint32_t dependencyLevel = 1;
  std::uint32_t levelSources = UINT32_MAX;
  std::uint64_t levelSearchMark = 0;
  // The list (link_lists.h; CLinkLists::kEnd: empty) of the objects that
  // have this one among their inputs, once per entry, and the tracked kinds
  // found anywhere below this object through its inputs (kinds_below.h).
  std::uint32_t inputOf = UINT32_MAX;
  std::uint32_t kindsBelow = 0;
  // The gathering walk's skips (object_placement.cpp): for each tracked
  // kind of gatherKinds, the first object below this one, along its one
  // input that leads to the kind, that is of that kind or has several such
  // inputs. gatherSkip is the skip of the kind gatherSkipKind; the skips of
  // any other kinds are kept beside the object.
  SProgramObject* gatherSkip = nullptr;
  std::uint32_t gatherKinds = 0;
  std::uint32_t gatherSkipKind = 0;
  // The walk (NewWalkMark) that last visited this object.
  mutable std::uint64_t walkMark = 0;

  bool IsKind(int k) const { return kind == k; }

  // The parts of SObjectExtras: read without making them, or made to be
  // changed.
  const SObjectExtras& ReadExtras() const { return extras ? *extras : NoExtras(); }
  SObjectExtras& Extras() {
    if (!extras) extras = std::make_unique<SObjectExtras>();
    return *extras;
  }
  const std::map<std::string, std::string>& Attributes() const { return ReadExtras().attributes; }
  const std::vector<SProgramObject*>& Branches() const { return ReadExtras().branches; }
  const CJoinedText& JoinedName() const { return ReadExtras().joinedName; }
  SProgramObject* Source() const { return extras ? extras->source : nullptr; }
  void SetSource(SProgramObject* object) {
    if (object != nullptr || extras) Extras().source = object;
  }

  // The name as written: `name`, or the joined name spelt out.
  std::string SpelledName() const { return JoinedName().empty() ? name.str() : JoinedName().str(); }

  // True when this object or any object reachable through `inputs` has kind k.
  // Ends on cyclic input lists.
  bool DependsOnKind(int k) const;

  // Merges {bitLength, dataType} into the object; throws
  // NMeldungen::CRuntimeError 12 on a conflict. True when b or t is not 0.
  bool MergeDataType(int b, int t);

  bool HasSourceObject() const { return Source() != nullptr; }

  // A group address named exactly `n` gets its initial-read flag; true then.
  bool MarkInitialRead(const std::string& n);

  // Defined with the record formatter: the 16-bit bus address of a group
  // address object (0x10000 for other kinds).
  unsigned GroupAddress() const;

  // Defined with the optimiser: detaches group-address-like objects from their
  // gate and from the dependents of if objects.
  void DropAddressDependencies();

 private:
  static const SObjectExtras& NoExtras() {
    static const SObjectExtras none;
    return none;
  }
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
