/*
 * Checks a presetscene call's arguments against the scene call recorded in gPresetSceneTargets
 * under its first argument, and throws NMeldungen::CRuntimeError 95, 96 or 97 on a mismatch. From
 * the fourth argument on, the arguments come in pairs. The first of a pair is a value whose type
 * must match the scene argument one place earlier, unless that argument has data type 0. The
 * second is a flag of bit length 1 and data type 1. When an error is thrown, `position` holds the
 * argument being checked.
 */
#include "parser/preset_scene_check.h"

#include <string>

#include "core/catalog.h"
#include "core/messages.h"
#include "parser/objects/scene_tables.h"

namespace {

constexpr int kTooFewCode = 95;
constexpr int kNoFlagCode = 96;
constexpr int kNoMatchCode = 97;

std::string Quoted(const std::string& text) { return ": >" + text + "<"; }

bool SameType(const SProgramObject& a, const SProgramObject& b) {
  return a.bitLength == b.bitLength && a.dataType == b.dataType;
}

[[noreturn]] void ThrowNoMatch(const SProgramObject& preset) {
  throw NMeldungen::CRuntimeError(
      gCatalog.TranslateTypes("Argumenttyp von presetscene() passt nicht zu scene()") + Quoted(preset.name.str()),
      kNoMatchCode);
}

// The scene recorded for the preset's first input, or null.
const SProgramObject* SceneOf(const SProgramObject& preset) {
  if (preset.inputs.empty()) return nullptr;
  const auto entry = gPresetSceneTargets.find(PresetSceneKey(*preset.inputs.front()));
  return entry == gPresetSceneTargets.end() ? nullptr : entry->second;
}

}  // namespace

void CheckPresetSceneArguments(const SProgramObject& preset, int& position) {
  const int n = static_cast<int>(preset.inputs.size());
  // A presetscene whose first argument starts no scene has nothing to match.
  position = 0;
  const SProgramObject* scene = SceneOf(preset);
  if (scene == nullptr) ThrowNoMatch(preset);
  const int m = static_cast<int>(scene->inputs.size());
  position = n;
  // The preset may have one argument more than the scene. With n = 5, the scene needs at least 4
  // arguments, because value k is compared with scene argument k - 1.
  if (m < n - 1) {
    throw NMeldungen::CRuntimeError(
        gCatalog.TranslateTypes("Zu viele Argumente in presetscene() - passt nicht zu scene()") + Quoted(preset.name.str()),
        kNoMatchCode);
  }
  for (int k = 3; k < n; k += 2) {
    position = k;
    const SProgramObject& value = *preset.inputs[static_cast<std::size_t>(k)];
    const SProgramObject& sceneArgument = *scene->inputs[static_cast<std::size_t>(k - 1)];
    if (!SameType(value, sceneArgument) && sceneArgument.dataType != 0) ThrowNoMatch(preset);
    position = k + 1;
    // A value without its flag is too few arguments. With n = 4, the value at index 3 has no flag,
    // so error 95 reports position 4.
    if (k + 1 >= n) {
      throw NMeldungen::CRuntimeError(gCatalog.TranslateTypes("Zu wenig Argumente in ") + Quoted(preset.name.str()),
                                      kTooFewCode);
    }
    const SProgramObject& flag = *preset.inputs[static_cast<std::size_t>(k + 1)];
    if (flag.bitLength != 1 || flag.dataType != 1) {
      // The message numbers the flag by its index, k + 1.
      throw NMeldungen::CRuntimeError(std::to_string(k + 1) + gCatalog.TranslateTypes("-tes Argument von ") +
                                          Quoted(preset.name.str()) + " muss b01-Typ sein",
                                      kNoFlagCode);
    }
  }
}
