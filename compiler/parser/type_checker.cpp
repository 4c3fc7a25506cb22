#include "parser/type_checker.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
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

// One walk over the graph. An object is checked once per walk: a second
// check would find its types already set, so the result is the same, and
// shared sub-expressions and input cycles cost nothing more. Inputs are
// checked before the object, in list order, depth first; the walk keeps its
// own stack, as input chains may be as long as the program (the third
// argument of afterc and delayc is an input ordered after the call).
class CTypeWalk {
 public:
  void Check(SProgramObject* start);

 private:
  // An object whose inputs are being checked, and the next input to check.
  struct SFrame {
    SProgramObject* object;
    std::size_t next;
  };

  // The checks made when the walk reaches an object, before its inputs;
  // true when its inputs and its own types are to be checked.
  bool Enter(SProgramObject& o);
  // The checks made once every input of the object has been checked.
  void Leave(SProgramObject& o);
  void CheckOwnTypes(SProgramObject& object, int& position);

  const std::uint64_t stamp_ = NewWalkMark();  // marks the objects visited
  std::vector<SFrame> stack_;
  TypeList types_;  // the types of the object being checked, kept for its capacity
};

void CTypeWalk::Check(SProgramObject* start) {
  if (start->walkMark == stamp_ || !Enter(*start)) return;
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
      if (input->walkMark == stamp_ || !Enter(*input)) continue;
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
  if (o.walkMark == stamp_) return false;
  o.walkMark = stamp_;

  // Internal variables take the type of their first input, unchecked.
  if (!o.name.empty() && o.name[0] == '$') {
    if (o.bitLength == 0 && !o.inputs.empty()) {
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
  try {
    CheckOwnTypes(o, position);
  } catch (NMeldungen::CSyntaxError& e) {
    o.text.AppendTo(e.text);
    throw;
  } catch (NMeldungen::CRuntimeError& e) {
    AddContext(e, o, position);
    throw;
  }
}

void CTypeWalk::CheckOwnTypes(SProgramObject& o, int& position) {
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
    input.MergeDataType(expected.bitLength, expected.dataType);
    types[k + 1] = expected;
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
  CTypeWalk walk;
  walk.Check(object);
}

void CheckProgramTypes(ProgramObjectVector& objects) {
  CTypeWalk walk;
  try {
    for (size_t i = 0; i < objects.size(); ++i) walk.Check(objects[i]);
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
