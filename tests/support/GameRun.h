#pragma once
// Options for a headless game run in a test: the game's types registered, the statics that live for
// a whole run put back as a fresh start leaves them, and the generated music and sounds audible.
#include <string>

#include "engine/app/Harness.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"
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

/// Starts `stage` with its stage menu as the level select does; the loader's cover then fades in.
inline void RequestStage(engine::Harness& game, const std::string& stage) {
    game::StageLauncher::Install(game.GetWorld(), stage);
    game.Load(game::kStageLauncherScene);
}

/// The stage's scene is loaded and no scene change is pending or under way.
inline bool StageOpened(engine::Harness& game, const std::string& stage) {
    return game.GetWorld().IsSceneLoaded(stage) && !game::CellLib::switchScene &&
           game::CellLib::loadSceneName_A.empty();
}

}  // namespace testing_support
