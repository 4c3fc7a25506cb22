/*
 * Keeps each scene table as a function-local static, built on first use and reached through the
 * global table handles; ClearSceneTables empties both between compiles.
 */
#include "parser/objects/scene_tables.h"

namespace scene_table_detail {

SceneTable& PresetSceneTargets() {
  static SceneTable table;
  return table;
}

SceneTable& SceneTexts() {
  static SceneTable table;
  return table;
}

}  // namespace scene_table_detail

std::string PresetSceneKey(const SProgramObject& firstInput) { return "presetscene - " + firstInput.name; }

void ClearSceneTables() {
  gPresetSceneTargets->clear();
  gSceneTexts->clear();
}
