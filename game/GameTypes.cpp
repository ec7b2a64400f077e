#include "game/GameTypes.h"

#include "engine/app/EngineSetup.h"

namespace game {

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
}

}  // namespace game
