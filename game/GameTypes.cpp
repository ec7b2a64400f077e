/*
 * Holds two setup steps for the game: putting the static fields of its classes back to starting
 * values, and registering its component types by name. Static fields outlive any one world, so a
 * value left from an earlier run would otherwise still be there in the next. The steps are
 * independent, and neither calls the other.
 */
#include "game/GameTypes.h"

#include "engine/app/EngineSetup.h"
#include "engine/core/Reflection.h"
#include "game/flow/ConAudio.h"
#include "game/flow/ConLoading.h"
#include "game/flow/StageLauncher.h"
#include "game/front/ConChapter.h"
#include "game/front/ConLogo.h"
#include "game/front/ConMenuX.h"
#include "game/front/DragRigidBody2D.h"
#include "game/props/PropTypes.h"
#include "game/services/AdManagerAdmob.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/StageTypes.h"
#include "game/stage/SuccessRelays.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/stagemenu/EndAnim.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/story/ConStory.h"
#include "game/story/ConStoryCG.h"
#include "game/story/RecordTenguText.h"
#include "game/story/StoryPage.h"
#include "game/visuals/Visuals.h"

namespace game {

// Fields are listed by hand, so a new static that must not survive a run needs its own line here.
// Several start from something other than zero or empty, such as gradientSecPara at 0.3 and
// version at kFirstVersion, so a blanket clear would not do.
void ResetForFreshRun() {
    CellLib::touchMenuButton.clear();
    CellLib::gradientSecPara = 0.3f;
    CellLib::gradientInColor = {0, 0, 0, 0};
    CellLib::gradientOutColor = {0, 0, 0, 1};
    CellLib::switchScene = false;
    CellLib::loadSceneName_A.clear();
    CellLib::loadSceneName_B.clear();
    CellLib::unLoadSceneName_A.clear();
    CellLib::unLoadSceneName_B.clear();
    CellLib::animOnComplete = false;
    // Assigning empty braces replaces the old value with a default one, so what the field held in
    // the last run does not carry over.
    CellLib::tmpProps = {};
    CellLib::tmpPropsCollider = {};
    CellLib::tmpGetDebrisQuantity = 0;
    CellLib::mineOutProps = {};
    CellLib::mineOutInitRotationZ = {};
    CellLib::propsMoveNumber = 0;
    CellLib::version = CellLib::kFirstVersion;
    ConGameScene::eventStr.clear();
    ConGameScene::successCount = 0;
    ConGameSceneMenu::eventStr.clear();
    ConGameSceneMenu::mainCameraEventMask = 1011;
    TeachingFun::correctA = false;
    TeachingFun::correctB = false;
    TeachingFun::correctC = false;
    ConLoading::imageTransitions = {};
    ConAudio::audioBGM.clear();
    ConAudio::soundEffect.clear();
    ConAudio::tmpMusicSource = {};
}

void RegisterGameTypes() {
    // Brings in the engine's types too, so callers need only this one function.
    engine::RegisterEngineTypes();
    auto& types = engine::TypeRegistry::Instance();
    // The string is the registered name and is separate from the C++ class name: renaming the
    // class leaves it unchanged unless the string is edited too.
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
    types.Register<ShownInterstitial>("ShownInterstitial");
    RegisterVisualTypes();
    types.Register<RecordTenguText>("RecordTenguText");
    types.Register<StoryPage>("StoryPage");
    types.Register<ConStoryCG>("ConStoryCG");
    RegisterFrontTitleTypes();
    RegisterDragTypes();
    types.Register<ConChapter>("ConChapter");
    types.Register<ConMenuX>("ConMenuX");
    types.Register<ConStory>("ConStory");
}

}  // namespace game
