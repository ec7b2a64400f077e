#pragma once
// Opens one stage as the level select would: a tiny first scene that starts the game's start-up,
// then asks the loader for the stage and its stage menu (for a chapter backdrop's name, "Chapter 03",
// the level select beside it). Used by `yamakaze --stage NAME` and tools.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace game {

inline constexpr const char* kStageLauncherScene = "Stage Launcher";

class StageLauncher : public engine::Component {
public:
    std::string stage;  // "Chapter 01 3", or "Chapter 01" for the level select
    static void Reflect(engine::Reflector<StageLauncher>& r) { r.Field("stage", &StageLauncher::stage); }

    void Awake() override;
    void Update() override;

    /// Whether `stage` names a chapter ("Chapter 03"), whose level select opens, rather than a stage.
    static bool OpensLevelSelect(const std::string& stage);
    /// Registers the launcher scene for `stage` with the world; load kStageLauncherScene to start.
    static void Install(engine::World& world, const std::string& stage);

private:
    bool requested_ = false;
};

}  // namespace game
