// The type check of presetscene calls against their scene.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/messages.h"
#include "parser/objects/scene_tables.h"
#include "parser/type_checker.h"

namespace {

constexpr int kScene = 50;
constexpr int kPresetScene = 149;

struct SType {
  int bitLength;
  int dataType;
};
constexpr SType kU08{4, 2};
constexpr SType kB01{1, 1};
constexpr SType kNone{0, 0};

class PresetSceneCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    gCatalog = NMeldungen::CKatalog();
    ClearSceneTables();
  }
  void TearDown() override { ClearSceneTables(); }

  SProgramObject* Value(const std::string& name, SType type) {
    SProgramObject& o = pool_.emplace_back();
    // An input object: a value the signature check leaves as it is.
    o.kind = kKindInput;
    o.name = name;
    o.text = name;
    if (type.dataType != 0) o.MergeDataType(type.bitLength, type.dataType);
    o.inputs.push_back(&pool_.emplace_back());
    o.inputs.back()->kind = kKindGroupAddress;
    o.inputs.back()->name = name + "-address";
    return &o;
  }
  // A call whose first input is `address` and whose further inputs have
  // the given types.
  SProgramObject* Call(int kind, const std::string& name, SProgramObject* address, const std::vector<SType>& types) {
    SProgramObject& o = pool_.emplace_back();
    o.kind = kind;
    o.name = name;
    o.text = kind == kScene ? "scene(...)" : "presetscene(...)";
    o.inputs.push_back(address);
    for (std::size_t i = 0; i < types.size(); ++i) o.inputs.push_back(Value("v" + std::to_string(i), types[i]));
    return &o;
  }
  // A scene on `address`, recorded as the scene calls record it.
  SProgramObject* Scene(SProgramObject* address, const std::vector<SType>& types) {
    SProgramObject* scene = Call(kScene, "scene", address, types);
    gPresetSceneTargets[PresetSceneKey(*address)] = scene;
    return scene;
  }

  static std::string Outcome(SProgramObject* o) {
    try {
      CheckExpressionTypes(o);
    } catch (const NMeldungen::CRuntimeError& e) {
      return std::to_string(e.code) + " " + e.text;
    } catch (const NMeldungen::CSyntaxError& e) {
      return "syntax " + std::to_string(e.code) + " " + e.text;
    }
    return "ok";
  }

  std::deque<SProgramObject> pool_;
};

const std::string kNoMatch = "Argumenttyp von presetscene() passt nicht zu scene()";

struct SPresetCase {
  const char* what;
  std::vector<SType> scene;   // the scene's inputs after its address
  std::vector<SType> preset;  // the preset's inputs after its address
  std::string outcome;
};

TEST_F(PresetSceneCheckTest, PairsOfValueAndFlag) {
  const std::string name = ": >presetscene - g<";
  const std::string at = "-tes Argument von : >presetscene(...)<";
  // scene(g, a, b) with an 8-bit address g and u08 values a and b: g, the
  // bit-length constant 4, a, a flag, b, a flag.
  const std::vector<SType> scene = {kU08, kU08, kB01, kU08, kB01};
  const SPresetCase cases[] = {
      {"one pair", scene, {kU08, kB01, kU08, kB01}, "ok"},
      {"two pairs", scene, {kU08, kB01, kU08, kB01, kU08, kB01}, "ok"},
      {"three arguments compare nothing", scene, {kU08, kB01}, "ok"},
      {"untyped scene argument matches anything", {kU08, kNone, kB01}, {kU08, kB01, kB01, kB01}, "ok"},
      {"flag of another type", scene, {kU08, kB01, kU08, kU08},
       "96 4" + std::string("-tes Argument von ") + name + " muss b01-Typ sein"},
      {"value unlike the scene's", scene, {kU08, kB01, kB01, kB01}, "97 " + kNoMatch + name + " 4" + at},
      {"second value unlike the scene's", scene, {kU08, kB01, kU08, kB01, kB01, kB01},
       "97 " + kNoMatch + name + " 6" + at},
      {"missing flag", scene, {kU08, kB01, kU08}, "95 Zu wenig Argumente in " + name + " 5" + at},
      {"more arguments than the scene", {kU08, kU08, kB01}, {kU08, kB01, kU08, kB01, kU08},
       "97 Zu viele Argumente in presetscene() - passt nicht zu scene()" + name + " 7" + at},
  };
  for (const SPresetCase& c : cases) {
    ClearSceneTables();
    SProgramObject* address = Value("g", kU08);
    Scene(address, c.scene);
    SProgramObject* preset = Call(kPresetScene, "presetscene - g", address, c.preset);
    EXPECT_EQ(Outcome(preset), c.outcome) << c.what;
  }
}

TEST_F(PresetSceneCheckTest, PresetWithoutSceneEndsWithoutCrash) {
  SProgramObject* address = Value("g", kU08);
  SProgramObject* preset = Call(kPresetScene, "presetscene - g", address, {kU08, kB01, kB01, kB01});
  EXPECT_EQ(Outcome(preset), "97 " + kNoMatch + ": >presetscene - g< 1-tes Argument von : >presetscene(...)<");
  // A scene on another address does not count.
  Scene(Value("h", kU08), {kU08, kB01, kB01, kB01});
  EXPECT_EQ(Outcome(preset).substr(0, 3), "97 ");
}

TEST_F(PresetSceneCheckTest, SceneLookedUpByTheFirstInputsName) {
  // The preset's own name carries the first input's text, which may differ
  // from its name; the scene is found all the same.
  SProgramObject* address = Value("\"Licht\"", kU08);
  address->text = "$x_1";
  Scene(address, {kU08, kB01, kB01, kB01});
  SProgramObject* preset = Call(kPresetScene, "presetscene - $x_1", address, {kU08, kB01, kB01, kB01});
  EXPECT_EQ(Outcome(preset), "ok");
}

}  // namespace
