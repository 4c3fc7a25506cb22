// Type check of a presetscene call against the scene it presets.
#pragma once

#include "parser/objects/program_object.h"

// From the fourth argument on, a presetscene takes pairs of a value, typed
// like the scene's argument one position earlier, and a b01 flag. Throws
// NMeldungen::CRuntimeError 95, 96 or 97; `position` is the argument the
// check had reached when it threw.
void CheckPresetSceneArguments(const SProgramObject& preset, int& position);
