// scene and presetscene: the generated flag constants of a scene, the
// refusal of a second identical scene, and the link from a presetscene to
// its scene.
#include <string>

#include "core/catalog.h"
#include "core/messages.h"
#include "language/language_tables.h"
#include "parser/objects/kinds_below.h"
#include "parser/objects/scene_tables.h"
#include "parser/rules/call_families.h"
#include "parser/rules/expression_text.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kTypeB = 1;
constexpr int kBits1 = 1;
constexpr int kWrongArgumentCountCode = 10;
constexpr int kSceneTwiceCode = 63;

SProgramObject* CallObject(ProgramObjectVector& objects, int callIndex) {
  return objects.at(static_cast<std::size_t>(callIndex));
}

}  // namespace

void AddSceneArgumentConstants(ProgramObjectVector& objects, int callIndex, const ParseTreeNode& node, int index) {
  if (index == 0) return;
  const ParseTreeNode& argument = OperandOf(node.children.at(static_cast<std::size_t>(index)));
  if (NodeRule(argument) != kRuleIdentifier) return;
  // Each object of the scene written by name gets a one-bit flag after it.
  const std::string name = std::to_string(gDummyVarCounter) + "dummySzeneVar";
  ++gDummyVarCounter;
  DefineSymbolObject(name, objects, kKindConstant, kTypeB, kBits1, true, -1);
  AppendInput(CallObject(objects, callIndex), objects.back());
}

void RegisterScene(const ParseTreeNode& node, ProgramObjectVector& objects, int callIndex) {
  SProgramObject* call = CallObject(objects, callIndex);
  // A scene names its group address first; without it nothing can preset it.
  if (call->inputs.empty()) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Falsche Anzahl von Argumente von "),
                                   kWrongArgumentCountCode);
  }
  const std::string canonical = FormatExpressionText(node);
  gPresetSceneTargets[PresetSceneKey(*call->inputs.front())] = call;
  if (gSceneTexts.count(canonical) != 0) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Szene wurde doppelt definiert:"), kSceneTwiceCode);
  }
  gSceneTexts[canonical] = call;
}

void RenamePresetScene(const ParseTreeNode&, ProgramObjectVector& objects, int callIndex) {
  SProgramObject* call = CallObject(objects, callIndex);
  if (call->inputs.empty()) return;  // the argument count keeps this from happening
  call->name = "presetscene - " + call->inputs.front()->text.str();
}
