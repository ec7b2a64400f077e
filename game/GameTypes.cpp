#include "game/GameTypes.h"

#include "engine/app/EngineSetup.h"
#include "engine/core/Reflection.h"
#include "game/state/CellFun.h"

namespace game {

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    auto& types = engine::TypeRegistry::Instance();
    types.Register<CellFun>("CellFun");
}

}  // namespace game
