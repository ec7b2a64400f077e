#pragma once
// What a scripted run needs from the game: the scene loader's finished transitions and the types of
// the save data. The game executable gives them to --script; tools and tests playing a script in a
// Harness give them to their ScriptRunner.
#include "engine/app/ScriptRunner.h"

namespace game {

engine::ScriptHooks GameScriptHooks();

}  // namespace game
