// Program objects: the nodes of the compiled program and the one list that
// holds them for the whole run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// Every program object of the run, by pointer; an object's number is its
// index after the optimiser's last renumbering. Objects are never deleted.
using ProgramObjectVector = std::vector<SProgramObject*>;

// A mark no object carries yet: a walk over the object graph stamps the
// objects it visits with it instead of keeping a set of them. Walks that
// use it must not nest.
std::uint64_t NewWalkMark();

struct SProgramObject {
  int kind = kKindUnassigned;   // EObjectKind
  int bitLength = 0;            // NEibHelfer::EBitLen code, 0 = none yet
  int dataType = 0;             // EDataType code, 0 = none yet
  std::string value;            // literal or initial value ("DEF:")
  std::string name;             // "NAM:" and the Kelbench tables
  std::string text;             // registered expression texts, joined by "|"
  std::vector<SProgramObject*> inputs;
  SProgramObject* source = nullptr;  // object the fold merges this one into
  // If objects (kinds 25, 47) recorded by placement; a dependent that is also
  // listed here is not written as a dependency.
  std::vector<SProgramObject*> branches;
  std::vector<SProgramObject*> dependents;
  std::map<std::string, std::string> attributes;  // ETS columns of an address
  bool bitLengthSet = false;
  bool dataTypeSet = false;
  bool typeComplete = false;    // set only by MergeDataType
  bool predefined = false;      // defined by the predefined constants
  bool initialRead = false;     // read from the bus at start ("IRD:1")
  SProgramObject* gate = nullptr;
  // Where ObjectPosition last saw this object in the object list; only a
  // hint, checked against the list before it is believed.
  mutable std::size_t listPosition = static_cast<std::size_t>(-1);
  // Dependency edges placement has made to this object (not counting those
  // other code writes into dependents lists directly).
  std::size_t incomingEdges = 0;
  // The walk (NewWalkMark) that last visited this object.
  mutable std::uint64_t walkMark = 0;
  // The number that gObjectNumberMap holds for this object, valid while
  // numberStamp is the map's current stamp.
  unsigned number = 0;
  std::uint64_t numberStamp = 0;

  bool IsKind(int k) const { return kind == k; }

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
