/*
 * Adds the success-sequence and tutorial components to the same registry that RegisterStageTypes
 * fills, under their own keys.
 */
#include "engine/core/Reflection.h"
#include "game/stage/SuccessRelays.h"

namespace game {

void RegisterSuccessTypes() {
    auto& types = engine::TypeRegistry::Instance();
    types.Register<SuccessAnimControl>("SuccessAnimControl");
    types.Register<EndAnimGameScene>("EndAnimGameScene");
    types.Register<TeachingFun>("TeachingFun");
}

}  // namespace game
