// The two tables the scene calls fill while compiling: the scene that each
// presetscene call presets, and the scene calls already compiled.
#pragma once

#include <map>
#include <string>

#include "language/static_table.h"
#include "parser/objects/program_object.h"

using SceneTable = std::map<std::string, SProgramObject*>;

namespace scene_table_detail {
SceneTable& PresetSceneTargets();
SceneTable& SceneTexts();
}  // namespace scene_table_detail

// "presetscene - " + name of a scene's first input -> the last scene call
// with that first input. Read by the type check of presetscene calls.
inline constexpr CStaticTable<SceneTable, &scene_table_detail::PresetSceneTargets> gPresetSceneTargets{};
// Canonical text of a scene call -> its call object; never replaced.
inline constexpr CStaticTable<SceneTable, &scene_table_detail::SceneTexts> gSceneTexts{};

// The key under which a scene with this first input is recorded.
std::string PresetSceneKey(const SProgramObject& firstInput);

// Empties both tables; for tests that need a fresh compile.
void ClearSceneTables();
