/*
 * Enters the stage's play components in the engine's type registry, which is a single shared
 * instance.
 */
#include "game/stage/StageTypes.h"

#include "engine/core/Reflection.h"
#include "game/stage/BallControl.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/PropFeedback.h"
#include "game/stage/RevealMoonControl.h"
#include "game/stage/RevealSunControl.h"
#include "game/stage/TenguControl.h"

namespace game {

void RegisterStageTypes() {
    auto& types = engine::TypeRegistry::Instance();
    // The key is a string apart from the C++ class name, so renaming the class leaves it
    // unchanged.
    types.Register<ConGameScene>("ConGameScene");
    types.Register<PropFeedback>("PropFeedback");
    types.Register<TenguControl>("TenguControl");
    types.Register<BallControl>("BallControl");
    types.Register<RevealSunControl>("RevealSunControl");
    types.Register<RevealMoonControl>("RevealMoonControl");
}

}  // namespace game
