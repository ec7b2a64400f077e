#include "game/flow/StageLauncher.h"

#include "engine/assets/AssetDatabase.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"

namespace game {

namespace {
constexpr const char* kStageMenuScene = "4 Game Scene Menu";
}

void StageLauncher::Awake() {
    CellFun::KeyHolderStep(*GetWorld(), engine::Resources::Load(*GetWorld(), "state/save_keys_holder"));
    CellFun::InitTheScene(*GetWorld());
}

void StageLauncher::Update() {
    // The start-up raises the transition flag for the first scene: this one takes it and moves on.
    if (requested_ || !CellLib::animOnComplete) return;
    CellLib::animOnComplete = false;
    requested_ = true;
    CellLib::touchMenuButton = stage;
    CellFun::LoadingScene(*GetWorld(), stage, kStageMenuScene, kStageLauncherScene, "");
}

void StageLauncher::Install(engine::World& world, const std::string& stage) {
    world.RegisterScene(kStageLauncherScene, [stage](engine::Scene& scene) {
        scene.CreateObject("Launcher").AddComponent<StageLauncher>().stage = stage;
    });
}

}  // namespace game
