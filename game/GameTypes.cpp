#include "game/GameTypes.h"

#include "engine/app/EngineSetup.h"
#include "engine/core/Reflection.h"
#include "game/flow/ConAudio.h"
#include "game/flow/ConLoading.h"
#include "game/state/CellFun.h"

namespace game {

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    auto& types = engine::TypeRegistry::Instance();
    types.Register<CellFun>("CellFun");
    types.Register<ConLoading>("ConLoading");
    types.Register<ConAudio>("ConAudio");
    types.Register<PlaySound>("PlaySound");
    types.Register<DeleteSound>("DeleteSound");
}

}  // namespace game
