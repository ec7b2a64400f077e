#include "game/flow/StageLauncher.h"

#include "engine/assets/AssetDatabase.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"

namespace game {

namespace {
constexpr const char* kStageMenuScene = "4 Game Scene Menu";
constexpr const char* kLevelSelectScene = "3 Chapter";
}  // namespace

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
    CellFun::LoadingScene(*GetWorld(), stage, OpensLevelSelect(stage) ? kLevelSelectScene : kStageMenuScene,
                          kStageLauncherScene, "");
}

bool StageLauncher::OpensLevelSelect(const std::string& stage) {
    // A chapter backdrop's name ("Chapter 03") opens that chapter's level select.
    const int chapter = CellLib::ChapterOf(stage);
    return stage.size() == 10 && chapter > 0 && chapter <= CellLib::kChapters;
}

void StageLauncher::Install(engine::World& world, const std::string& stage) {
    world.RegisterScene(kStageLauncherScene, [stage](engine::Scene& scene) {
        scene.CreateObject("Launcher").AddComponent<StageLauncher>().stage = stage;
    });
}

}  // namespace game
