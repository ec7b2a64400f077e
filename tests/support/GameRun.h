#pragma once
// Options for a headless game run in a test: the game's types registered, the statics that live for
// a whole run put back as a fresh start leaves them, and the generated music and sounds audible.
#include "engine/app/Harness.h"
#include "game/GameTypes.h"
#include "game/stage/ConGameScene.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellLib.h"

namespace testing_support {

inline engine::HarnessOptions FreshGameRun() {
    game::RegisterGameTypes();
    game::ResetForFreshRun();
    engine::HarnessOptions options;
    options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    return options;
}

}  // namespace testing_support
