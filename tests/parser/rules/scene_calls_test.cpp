// The scene hooks of the call rule and the compiled presetscene calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages.h"
#include "language/language_tables.h"
#include "parser/objects/scene_tables.h"
#include "parser/rules/call_families.h"
#include "parser/statement_test_support.h"

namespace {

using statement_test::CodeThrown;

// Depth-first, parent before children: returns the first call node found, or null when the tree
// holds none.
const ParseTreeNode* FindCall(const ParseTreeNode& node) {
  if (NodeRule(node) == kRuleCall) return &node;
  for (const ParseTreeNode& child : node.children) {
    if (const ParseTreeNode* call = FindCall(child)) return call;
  }
  return nullptr;
}

class SceneCallsTest : public statement_test::StatementTest {
 public:
  using StatementTest::Compile;

 protected:
  void SetUp() override {
    StatementTest::SetUp();
    // Resetting the counter makes the flag constants in each test start at "0dummySzeneVar".
    gDummyVarCounter = 0;
  }

  // Runs the scene hooks over the call in `line` as the call rule does,
  // with one made-up input object per argument.
  SProgramObject* Scene(const std::string& line) {
    // Parse results are kept in the fixture for its whole lifetime, and the call node is taken
    // from the first tree.
    parsed_.push_back(ParseStatementLine(line));
    const ParseTreeNode* node = FindCall(parsed_.back().trees.at(0));
    EXPECT_NE(node, nullptr) << line;
    objects.push_back(new SProgramObject);
    const int callIndex = static_cast<int>(objects.size()) - 1;
    // Later tests find the call object again by this kind 50.
    objects.back()->kind = 50;
    objects.back()->name = "scene";
    for (std::size_t i = 0; i < node->children.size(); ++i) {
      SProgramObject* argument = new SProgramObject;
      argument->name = NodeText(node->children[i]);
      objects.push_back(argument);
      objects[static_cast<std::size_t>(callIndex)]->inputs.push_back(argument);
      // After each argument is pushed, the hook may append a flag constant to the call's inputs.
      AddSceneArgumentConstants(objects, callIndex, *node, static_cast<int>(i));
    }
    // Records the call under "presetscene - " plus its first argument and under its blank-free
    // text. A repeated text throws code 63.
    RegisterScene(*node, objects, callIndex);
    return objects[static_cast<std::size_t>(callIndex)];
  }

  static std::vector<std::string> InputNames(const SProgramObject* o) {
    std::vector<std::string> names;
    for (const SProgramObject* input : o->inputs) names.push_back(input->name.str());
    return names;
  }

  std::vector<ParseResult> parsed_;
};

using Names = std::vector<std::string>;

TEST_F(SceneCallsTest, FlagConstantAfterEveryLaterName) {
  const SProgramObject* scene = Scene("scene(s, a, '1/2/4'u08, b)");
  // Only the names after the first get a flag constant. The first argument s and the quoted
  // literal get none.
  ASSERT_EQ(InputNames(scene), (Names{"s", "a", "0dummySzeneVar", "'1/2/4'u08", "b", "1dummySzeneVar"}));
  for (std::size_t i : {2u, 5u}) {
    EXPECT_EQ(scene->inputs[i]->kind, kKindConstant);
    EXPECT_EQ(scene->inputs[i]->bitLength, 1);
    EXPECT_EQ(scene->inputs[i]->dataType, 1);
  }
  EXPECT_EQ(gDummyVarCounter, 2);
  EXPECT_EQ(gPresetSceneTargets.at("presetscene - s"), scene);
  // The text key has the blanks removed but keeps the spelling of each name.
  EXPECT_EQ(gSceneTexts.at("scene(s,a,'1/2/4'u08,b)"), scene);
}

TEST_F(SceneCallsTest, SecondIdenticalSceneRefused) {
  Scene("scene(s, a, b)");
  Scene("scene(s, a, c)");
  // Only the canonical text counts: blanks do not, the name's case does.
  EXPECT_NO_THROW(Scene("Scene(s,a,b)"));
  try {
    // Once blanks are dropped this matches "scene(s, a, b)", so it is refused.
    Scene("scene(s,a , b)");
    FAIL() << "no error";
  } catch (const NMeldungen::CSyntaxError& e) {
    EXPECT_EQ(e.code, 63);
    EXPECT_EQ(e.text, "Szene wurde doppelt definiert:");
  }
  // The refused scene was still recorded for its presets.
  const SProgramObject* refused = nullptr;
  // The last kind-50 object is the one from the refused call.
  for (const SProgramObject* o : objects)
    if (o->kind == 50) refused = o;
  EXPECT_EQ(gPresetSceneTargets.at("presetscene - s"), refused);
}

// A call without arguments throws code 10 before anything is recorded in the targets.
TEST_F(SceneCallsTest, SceneWithoutArguments) {
  try {
    Scene("scene()");
    FAIL() << "no error";
  } catch (const NMeldungen::CSyntaxError& e) {
    EXPECT_EQ(e.code, 10);
    EXPECT_EQ(e.text, "Falsche Anzahl von Argumente von ");
  }
  EXPECT_TRUE(gPresetSceneTargets->empty());
}

TEST_F(SceneCallsTest, PresetSceneNamedAfterItsFirstInput) {
  // A presetscene compiles to one kind-149 object named after its first input, with all five
  // arguments as inputs.
  Compile("presetscene('1/2/3'u08, 1, EIN, 3, EIN)");
  std::vector<SProgramObject*> presets;
  for (SProgramObject* o : objects)
    if (o->kind == 149) presets.push_back(o);
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(presets[0]->name, "presetscene - '1/2/3'u08");
  EXPECT_EQ(presets[0]->text, "presetscene('1/2/3'u08,1,EIN,3,EIN)");
  ASSERT_EQ(presets[0]->inputs.size(), 5u);
  // No message-out object: presetscene is no bus function.
  for (SProgramObject* o : objects) EXPECT_NE(o->kind, kKindMessageOut);
  // With only three arguments, the call throws code 10.
  EXPECT_EQ(CodeThrown<NMeldungen::CSyntaxError>(*this, "presetscene('1/2/3'u08, 1, EIN)"), 10);
}

}  // namespace
