#include "game/GameTypes.h"

#include "engine/app/EngineSetup.h"
#include "engine/core/Reflection.h"
#include "game/flow/ConAudio.h"
#include "game/flow/ConLoading.h"
#include "game/flow/StageLauncher.h"
#include "game/props/PropTypes.h"
#include "game/services/AdManagerAdmob.h"
#include "game/stage/StageTypes.h"
#include "game/stage/SuccessRelays.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/stagemenu/EndAnim.h"
#include "game/state/CellFun.h"
#include "game/visuals/Visuals.h"

namespace game {

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    auto& types = engine::TypeRegistry::Instance();
    types.Register<CellFun>("CellFun");
    types.Register<ConLoading>("ConLoading");
    types.Register<ConAudio>("ConAudio");
    types.Register<PlaySound>("PlaySound");
    types.Register<DeleteSound>("DeleteSound");
    types.Register<StageLauncher>("StageLauncher");
    RegisterPropTypes();
    RegisterStageTypes();
    RegisterSuccessTypes();
    types.Register<ConGameSceneMenu>("ConGameSceneMenu");
    types.Register<EndAnim>("EndAnim");
    types.Register<AdManagerAdmob>("AdManagerAdmob");
    RegisterVisualTypes();
}

}  // namespace game
