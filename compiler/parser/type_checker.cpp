#include "parser/type_checker.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "core/settings.h"
#include "language/call_type_checks.h"
#include "language/data_types.h"
#include "language/language_tables.h"
#include "parser/preset_scene_check.h"

namespace {

STypeInfo TypeOf(const SProgramObject& object) { return {object.bitLength, object.dataType}; }

constexpr int kPresetSceneKind = 149;

std::string Quoted(const std::string& text) { return ": >" + text + "<"; }
std::string Quoted(const CJoinedText& text) {
  std::string quoted = ": >";
  text.AppendTo(quoted);
  return quoted + "<";
}

// Adds the checked object's context to an error raised while its own types
// were checked; `position` is the argument the check had reached.
void AddContext(NMeldungen::CRuntimeError& error, const SProgramObject& object, int position) {
  const int inputs = static_cast<int>(object.inputs.size());
  const auto numbered = [&](int number) {
    return " " + std::to_string(number) + gCatalog.TranslateTypes("-tes Argument von ") + Quoted(object.text);
  };
  if (error.code == 96) return;
  if (inputs == 0)
    error.text += Quoted(object.text);
  else if (error.code == 95 || error.code == 97)
    error.text += numbered(position + 1);
  else if (object.kind == 9 || object.kind == 10)
    error.text += numbered(inputs - position);
  else if (error.code == 14)
    error.text += Quoted(object.text);
  else
    error.text += numbered(position + 1);
}

// One walk over the graph, with the result of checking every object again
// as part of each object that uses it, in list order, depth first. A check
// of an object again changes nothing unless a type it read has changed
// since: its own, an input's, or one further below. So an object is
// checked again only where that may be so, and is otherwise passed over:
// shared sub-expressions and input cycles cost nothing more.
//
// An object is "clean" once checked while nothing below it changed since.
// It is left unclean when its own check gave an input a type (its result
// was found before that), or when an input is unclean; where a check gives
// a type to an object that other objects had already read, those objects
// and all that use them become unclean again. A clean object's inputs are
// clean, so a walk that meets a clean object need not look below it.
// Internal variables ("$") read only their first input's own type.
//
// Making unclean all that uses a changed object, and checking it again,
// costs the size of what uses it, and the same objects may be made unclean
// and checked again many times over (a long chain used by many objects,
// above inputs that get their types one by one later). So the work of one
// walk beyond checking each object once has a bound, kWorkPerLink times
// the sum of its objects, their input links and kWorkFloor: past it, an
// object is checked again no more, and the rest of the walk checks each
// object it has not checked yet once, as a walk without checks again
// would. That keeps the walk linear in the graph; the answer past the
// bound may differ from the rule's (in the conversion warnings, in which
// error is found first), which programs as written do not come near.
//
// The walk keeps its own stack, as input chains may be as long as the
// program (the third argument of afterc and delayc is an input ordered
// after the call).
class CTypeWalk {
 public:
  // `roots` and what they reach through their inputs are the objects the
  // walk may check.
  CTypeWalk(SProgramObject* const* roots, std::size_t count) : roots_(roots), rootCount_(count) {
    std::size_t size = kWorkFloor;
    for (std::size_t i = 0; i < count; ++i) size += 1 + roots[i]->inputs.size();
    workLeft_ = kWorkPerLink * size;
  }
  void Check(SProgramObject* start);
  // The checks made so far, first ones and checks again.
  std::size_t Checks() const { return checks_; }

 private:
  // An object whose inputs are being checked, and the next input to check.
  struct SFrame {
    SProgramObject* object;
    std::size_t next;
  };

  // Clean, or being checked (on the stack), or checked once the bound of
  // the work is reached: not to be entered now.
  bool Settled(const SProgramObject& o) const {
    return o.walkMark == clean_ || o.walkMark == onStack_ || (workDone_ && o.walkMark == unclean_);
  }
  // Counts work beyond checking each object once against the bound.
  void Charge(std::size_t work) {
    if (work < workLeft_) {
      workLeft_ -= work;
    } else {
      workLeft_ = 0;
      workDone_ = true;
    }
  }
  // The checks made when the walk reaches an object, before its inputs;
  // true when its inputs and its own types are to be checked.
  bool Enter(SProgramObject& o);
  // The checks made once every input of the object has been checked.
  void Leave(SProgramObject& o);
  // `inputGotType` is set when the check gave an input a type.
  void CheckOwnTypes(SProgramObject& object, int& position, bool& inputGotType);
  // A check gave `input` a type after it was checked itself.
  void InputGotType(SProgramObject& input);
  // The check of `o` itself, or of an internal variable, changed its type.
  void OwnTypeChanged(const SProgramObject& o);
  void WakeInternals(const SProgramObject& o);
  void MakeUnclean(SProgramObject& o);
  void SpreadUnclean();
  const std::vector<SProgramObject*>& UsersOf(const SProgramObject& o);

  SProgramObject* const* roots_;
  std::size_t rootCount_;
  const std::uint64_t clean_ = NewWalkMark();
  const std::uint64_t onStack_ = NewWalkMark();
  const std::uint64_t unclean_ = NewWalkMark();  // checked, to be checked again
  std::vector<SFrame> stack_;
  TypeList types_;  // the types of the object being checked, kept for its capacity
  // Internal variables that found their first input without a bit length,
  // by that input: they take its type once it has one.
  std::unordered_map<const SProgramObject*, std::vector<SProgramObject*>> waitingInternals_;
  // The objects that have each object among their inputs; made when first
  // needed, as most programs never need it.
  std::unordered_map<const SProgramObject*, std::vector<SProgramObject*>> users_;
  bool usersMade_ = false;
  static constexpr std::size_t kWorkPerLink = 4;
  static constexpr std::size_t kWorkFloor = std::size_t{1} << 18;
  std::size_t workLeft_ = 0;
  bool workDone_ = false;
  std::size_t checks_ = 0;
  std::vector<SProgramObject*> pending_;
};

bool IsInternal(const SProgramObject& o) { return !o.name.empty() && o.name[0] == '$'; }

void CTypeWalk::Check(SProgramObject* start) {
  if (Settled(*start) || !Enter(*start)) return;
  if (start->inputs.empty()) {
    Leave(*start);
    return;
  }
  stack_.clear();
  stack_.push_back({start, 0});
  while (!stack_.empty()) {
    SFrame& top = stack_.back();
    SProgramObject& o = *top.object;
    if (top.next < o.inputs.size()) {
      SProgramObject* input = o.inputs[top.next++];
      if (Settled(*input) || !Enter(*input)) continue;
      // An input without inputs of its own is done at once.
      if (input->inputs.empty()) {
        Leave(*input);
      } else {
        stack_.push_back({input, 0});
      }
      continue;
    }
    stack_.pop_back();
    Leave(o);
  }
}

bool CTypeWalk::Enter(SProgramObject& o) {
  ++checks_;
  if (o.walkMark == unclean_) Charge(1 + o.inputs.size());
  o.walkMark = onStack_;

  // Internal variables take the type of their first input, unchecked.
  if (IsInternal(o)) {
    o.walkMark = clean_;
    if (o.bitLength == 0 && !o.inputs.empty()) {
      const STypeInfo before = TypeOf(o);
      try {
        const SProgramObject& first = *o.inputs[0];
        o.MergeDataType(first.bitLength, first.dataType);
      } catch (NMeldungen::CSyntaxError& e) {
        o.text.AppendTo(e.text);
        throw;
      } catch (NMeldungen::CRuntimeError& e) {
        AddContext(e, o, 0);
        throw;
      }
      if (o.bitLength == 0) waitingInternals_[o.inputs[0]].push_back(&o);
      if (!(TypeOf(o) == before)) OwnTypeChanged(o);
    }
    return false;
  }

  if (o.kind == kKindVariable && o.inputs.empty())
    throw NMeldungen::CRuntimeError(gCatalog.TranslateTypes("Variable nicht definiert") + Quoted(o.name.str()), 11);

  if (o.inputs.empty() && !o.bitLengthSet) {
    auto count = gArgumentCountByName.find(o.name.str());
    if (count != gArgumentCountByName.end() && count->second > 0) InternalError(107);
  }
  return true;
}

void CTypeWalk::Leave(SProgramObject& o) {
  int position = 0;
  bool inputGotType = false;
  const STypeInfo before = TypeOf(o);
  try {
    CheckOwnTypes(o, position, inputGotType);
  } catch (NMeldungen::CSyntaxError& e) {
    o.text.AppendTo(e.text);
    throw;
  } catch (NMeldungen::CRuntimeError& e) {
    AddContext(e, o, position);
    throw;
  }
  bool clean = !inputGotType;
  for (std::size_t i = 0; clean && i < o.inputs.size(); ++i) clean = Settled(*o.inputs[i]);
  o.walkMark = clean ? clean_ : unclean_;
  if (!(TypeOf(o) == before)) OwnTypeChanged(o);
}

void CTypeWalk::MakeUnclean(SProgramObject& o) {
  if (o.walkMark != clean_) return;
  o.walkMark = unclean_;
  pending_.push_back(&o);
}

void CTypeWalk::InputGotType(SProgramObject& input) {
  pending_.clear();
  // A new check of the input itself may find its new type in conflict, and
  // the objects that read its old type would read the new one.
  MakeUnclean(input);
  WakeInternals(input);
  for (SProgramObject* user : UsersOf(input))
    if (!IsInternal(*user)) MakeUnclean(*user);
  SpreadUnclean();
}

void CTypeWalk::OwnTypeChanged(const SProgramObject& o) {
  // The objects that use `o` have not read its type yet, or are unclean
  // already; only internal variables waiting for it may have.
  if (waitingInternals_.empty()) return;
  pending_.clear();
  WakeInternals(o);
  SpreadUnclean();
}

void CTypeWalk::WakeInternals(const SProgramObject& o) {
  if (waitingInternals_.empty()) return;
  auto waiting = waitingInternals_.find(&o);
  if (waiting == waitingInternals_.end()) return;
  for (SProgramObject* internal : waiting->second) MakeUnclean(*internal);
  waitingInternals_.erase(waiting);
}

// Every object that uses an unclean one is unclean; internal variables do
// not look below their first input.
void CTypeWalk::SpreadUnclean() {
  while (!pending_.empty()) {
    SProgramObject* below = pending_.back();
    pending_.pop_back();
    for (SProgramObject* user : UsersOf(*below)) {
      if (workDone_) {
        pending_.clear();
        return;
      }
      Charge(1);
      if (!IsInternal(*user)) MakeUnclean(*user);
    }
  }
}

const std::vector<SProgramObject*>& CTypeWalk::UsersOf(const SProgramObject& o) {
  if (!usersMade_) {
    usersMade_ = true;
    std::unordered_set<const SProgramObject*> seen;
    std::vector<SProgramObject*> open(roots_, roots_ + rootCount_);
    for (SProgramObject* root : open) seen.insert(root);
    while (!open.empty()) {
      SProgramObject* object = open.back();
      open.pop_back();
      for (SProgramObject* input : object->inputs) {
        if (input == nullptr) continue;
        users_[input].push_back(object);
        if (seen.insert(input).second) open.push_back(input);
      }
    }
  }
  static const std::vector<SProgramObject*> kNone;
  auto found = users_.find(&o);
  return found == users_.end() ? kNone : found->second;
}

void CTypeWalk::CheckOwnTypes(SProgramObject& o, int& position, bool& inputGotType) {
  const size_t n = o.inputs.size();
  TypeList& types = types_;
  types.clear();
  types.push_back(TypeOf(o));
  for (const SProgramObject* input : o.inputs) types.push_back(TypeOf(*input));

  // An error of the result type reports the number n + 2.
  position = static_cast<int>(n) + 1;
  const STypeInfo result = CheckCallAndResultType(o.kind, types);
  if (o.MergeDataType(result.bitLength, result.dataType)) types[0] = TypeOf(o);

  // Asked once per argument: the answers cost constant time each.
  const CExpectedArgumentTypes expectedTypes(o.kind, types);
  for (size_t k = 0; k < n; ++k) {
    position = static_cast<int>(k);
    const STypeInfo expected = expectedTypes.For(static_cast<unsigned>(k));
    if (expected == types[k + 1] || expected == gNoTypePair) continue;
    SProgramObject& input = *o.inputs[k];
    if (input.dataType != 0)
      throw NMeldungen::CRuntimeError(
          gCatalog.TranslateSyntax("Unerlaubter Argumenttyp in ") + ": " + input.SpelledName() + " -> ", 40);
    const STypeInfo before = TypeOf(input);
    input.MergeDataType(expected.bitLength, expected.dataType);
    types[k + 1] = expected;
    if (!(TypeOf(input) == before)) {
      inputGotType = true;
      InputGotType(input);
    }
    if (gSettings.verbose != 0) {
      std::cout << gCatalog.TranslateDriver("Warnung: Es wird eine implizite Konvertierung vorgenommen")
                << "\n  =>  " << input.SpelledName() << " -> \""
                << TypeSuffixText(input.bitLength, input.dataType) << "\" in >" << o.SpelledName() << "<\n";
    }
  }

  if (o.kind == kPresetSceneKind) CheckPresetSceneArguments(o, position);
}

}  // namespace

void CheckExpressionTypes(SProgramObject* object) {
  CTypeWalk walk(&object, 1);
  walk.Check(object);
}

std::size_t CheckListTypes(ProgramObjectVector& objects) {
  CTypeWalk walk(objects.data(), objects.size());
  for (size_t i = 0; i < objects.size(); ++i) walk.Check(objects[i]);
  return walk.Checks();
}

void CheckProgramTypes(ProgramObjectVector& objects) {
  try {
    CheckListTypes(objects);
  } catch (const NMeldungen::CSyntaxError& e) {
    std::cout << "\n" << gCatalog.TranslateSyntax("Syntax-Fehler") << ":\n"
              << " ! " << e.text << " ! "
              << "\nID:" << e.code;
    ExitWithError(e.code);
  } catch (const NMeldungen::CRuntimeError& e) {
    std::cout << "\n" << gCatalog.TranslateSyntax("Laufzeitfehler") << ":\n"
              << "  ! " << e.text << " ! "
              << "\nID:" << e.code;
    ExitWithError(e.code);
  }
}
