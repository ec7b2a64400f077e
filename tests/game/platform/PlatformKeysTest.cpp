// The game sent to the background and the back key, in the real scenes opened through the loader.
#include "game/platform/PlatformKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/app/Lifecycle.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/StageLauncher.h"
#include "game/front/ConMenuX.h"
#include "game/stage/ConGameScene.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/story/ConStoryCG.h"
#include "support/GameRun.h"

using namespace game;

namespace {

// As sums of bits, 1056 is 1024 + 32 and 2592 is 2048 + 512 + 32. The two share bit 5, so the
// tests compare the whole mask to tell rolling from set-up.
constexpr int kRollingMask = 1056;  // "1100": the ball rolls, the lever and the ball's props answer
constexpr int kSetUpMask = 2592;    // "1011": props and Tengu open

using Request = std::vector<std::string>;

// Gives the four names in the order load A, load B, unload A, unload B. While no scene change is
// asked for the list is empty, whatever names are still stored.
Request CurrentRequest() {
    if (!CellLib::switchScene) return {};
    return {CellLib::loadSceneName_A, CellLib::loadSceneName_B, CellLib::unLoadSceneName_A,
            CellLib::unLoadSceneName_B};
}

// Stricter than having no request: the loader must have cleared the names, and the opened scene
// must have taken animOnComplete.
bool Idle() {
    return !CellLib::switchScene && CellLib::loadSceneName_A.empty() && CellLib::unLoadSceneName_A.empty() &&
           !CellLib::animOnComplete;
}

// A fresh headless game with the app's part in the platform events.
class PlatformRun {
public:
    PlatformRun() : game(testing_support::FreshGameRun()), life(GamePlatformHooks()) {}

    engine::World& world() { return game.GetWorld(); }
    engine::SaveStore& store() { return *world().Service<engine::SaveStore>(); }

    // Frames with the app's part: the sound's fade follows the real clock.
    void Play(double seconds) {
        // Half a second becomes 30 frames, and a fraction of a frame is dropped. Tick gets a fixed
        // 1/60 s whatever the game's time scale is, so the sound still fades while the game is
        // paused.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            game.Step();
            life.Tick(1.0f / 60.0f);
        }
    }

    // A first start, then one scene change to `a` and `b`, waited for as the player would.
    void OpenThroughTheLoader(const std::string& a, const std::string& b) {
        CellFun::KeyHolderStep(world(), engine::Resources::Load(world(), "state/save_keys_holder"));
        CellFun::InitTheScene(world());
        game.Step(2);
        // InitTheScene raises this flag, and no title is loaded here to take it. Left up, it could
        // tell the scene being opened that its transition is over before it has begun.
        CellLib::animOnComplete = false;
        CellFun::LoadingScene(world(), a, b, "", "");
        // Pressed in the middle of the change on purpose: the key counts as handled, yet the
        // pending request must stay as it is.
        EXPECT_EQ(BackKey(world()), engine::BackAnswer::Done);
        EXPECT_EQ(CurrentRequest(), (Request{a, b, "", ""})) << "behind the cover back does nothing";
        ASSERT_TRUE(game.RunUntil(Idle, 8));
        Play(2.0);  // the scene's opening has run and its touches are open
    }

    // A stage with its menu, opened as the level select opens it, by a player past the tutorials.
    void OpenStage(const std::string& stage) {
        // The launcher is told the stage before its scene loads. The save is then set to one stage
        // below the one opened, and the teaching_Game flags are cleared, before RunUntil steps the
        // frames that lead to play.
        StageLauncher::Install(world(), stage);
        game.Load(kStageLauncherScene);
        store().SetInt(save::kSaveStage, CellLib::StageNumber(stage) - 1);
        for (const char* key : save::kTrueByDefault) {
            if (std::string_view(key).rfind("teaching_Game", 0) == 0) store().SetBool(key, false);
        }
        ASSERT_TRUE(game.RunUntil([&] { return Mask() == kSetUpMask; }, 20)) << "the stage opened for play";
        // Reached only if the stage opened, because the ASSERT above returns from the helper.
        // Otherwise `menu` stays null.
        menu = world().FindObjectsOfType<ConGameSceneMenu>().front();
    }

    int Mask() {
        engine::Object* camera = world().Find("Main Camera");
        auto* raycaster = camera ? camera->GetComponent<engine::Physics2DRaycaster>() : nullptr;
        // -1 stands for a missing camera or raycaster and equals neither mask constant, so
        // RunUntil can poll this while scenes are still loading.
        return raycaster ? static_cast<int>(raycaster->GetEventMask()) : -1;
    }
    engine::InputScript& Script() { return world().GetSystem<engine::InputSystem>()->Script(); }
    void TapScreen(const std::string& path) {
        // The tap goes to the centre of the object's rectangle through the input script, so it
        // takes the path of a real touch and can be refused like one. Playing 0.1 s gives the
        // frames to handle it.
        const engine::ScreenRect r = game.Get(path).GetComponent<engine::RectTransform>()->GetScreenRect();
        Script().Tap(engine::InputPoint::Screen(r.Center()));
        Play(0.1);
    }
    void TapTheTengu() {
        const ConGameScene* stage = world().FindObjectsOfType<ConGameScene>().front();
        Script().Tap(engine::InputPoint::World(stage->tenguPlayer->transform.Position().XY()));
        Play(0.1);
    }
    float PanelY() { return game.Get("Canvas Menu/Panel Menu").transform.LocalPosition().y; }

    engine::Harness game;
    engine::Lifecycle life;
    ConGameSceneMenu* menu = nullptr;
};

// Deriving from PlatformRun lets the tests use its helpers directly. The table test below uses
// PlatformRun on its own, since it needs a new game for each row.
class PlatformKeysTest : public testing::Test, public PlatformRun {};

TEST_F(PlatformKeysTest, FocusLostDuringARollPausesWithTheLeverAndTheLeverResumesTheRoll) {
    OpenStage("Chapter 01 2");
    const float panelUp = PanelY();
    TapTheTengu();
    ASSERT_TRUE(game.RunUntil([&] { return Mask() == kRollingMask; }, 5)) << "the ball rolls";

    life.ToBackground(world());
    EXPECT_TRUE(menu->LeverAtStop());
    EXPECT_EQ(ConGameSceneMenu::mainCameraEventMask, kRollingMask)
        << "the rolling input is kept for the resume";
    EXPECT_EQ(world().time.timeScale, 0);
    // Taken right after the pause and compared for exact equality after two more seconds of
    // frames, so the slightest movement of the ball would fail the test.
    const engine::Vec3 ball =
        world().FindObjectsOfType<ConGameScene>().front()->ballPlayer->transform.Position();
    Play(1.0);
    EXPECT_EQ(life.SoundLevel(), 0);
    // Two background calls are followed by one foreground call, and the sound must still return in
    // full, so the calls are not counted against each other.
    life.ToBackground(world());  // minimised after the focus went: still one pause
    life.ToForeground(world());
    Play(1.0);
    EXPECT_EQ(life.SoundLevel(), 1) << "the music is back";
    EXPECT_TRUE(menu->LeverAtStop()) << "coming back does not resume by itself";
    EXPECT_NE(PanelY(), panelUp) << "the pause panel is shown";
    EXPECT_EQ(world().FindObjectsOfType<ConGameScene>().front()->ballPlayer->transform.Position(), ball);

    TapScreen("Canvas Menu/Lever/Rod C");
    EXPECT_FALSE(menu->LeverAtStop());
    ASSERT_TRUE(game.RunUntil([&] { return Mask() == kRollingMask; }, 5))
        << "resumed to the roll, not the set-up";
    EXPECT_EQ(world().time.timeScale, 1);
}

TEST_F(PlatformKeysTest, FocusLostInAMenuChangesNothingButTheSound) {
    OpenThroughTheLoader("2 Menu", "");
    ConMenuX* menuX = world().FindObjectsOfType<ConMenuX>().front();
    const auto canvasOn = [&] {
        return menuX->menuCanvas->GetComponent<engine::GraphicRaycaster>()->IsEnabled();
    };
    ASSERT_TRUE(canvasOn());
    // Slider target and location are noted before the focus goes. A menu has no pause, so these,
    // the touches and the time scale must all stay as they were while the sound fades to 0.
    const float slider = menuX->tmpTargetPosX;
    const std::string location = CellLib::touchMenuButton;

    life.ToBackground(world());
    Play(1.0);
    EXPECT_EQ(life.SoundLevel(), 0);
    EXPECT_TRUE(canvasOn());
    EXPECT_EQ(menuX->tmpTargetPosX, slider);
    EXPECT_EQ(CellLib::touchMenuButton, location);
    EXPECT_EQ(world().time.timeScale, 1);
    EXPECT_TRUE(Idle());
    life.ToForeground(world());
    Play(0.5);
    EXPECT_EQ(life.SoundLevel(), 1);
}

TEST_F(PlatformKeysTest, TheBackKeyInAStageTogglesThePausePanel) {
    OpenStage("Chapter 01 2");
    EXPECT_EQ(BackKey(world()), engine::BackAnswer::Done);
    EXPECT_TRUE(menu->LeverAtStop());
    EXPECT_EQ(ConGameScene::eventStr, "Stop");
    // The key is pressed three times: the first pauses, the second falls into the lever's
    // animation and changes nothing though it is answered as Done, and the third, a second later,
    // resumes.
    EXPECT_EQ(BackKey(world()), engine::BackAnswer::Done);
    EXPECT_TRUE(menu->LeverAtStop()) << "the lever takes no touch while its Stop animation plays";
    Play(1.0);
    EXPECT_EQ(BackKey(world()), engine::BackAnswer::Done);
    EXPECT_FALSE(menu->LeverAtStop());
    // The pause began during set-up, so play returns to the set-up mask. In the test with the
    // rolling ball it returns to the rolling one.
    ASSERT_TRUE(game.RunUntil([&] { return Mask() == kSetUpMask; }, 5));
    EXPECT_EQ(world().time.timeScale, 1);
}

// Each scene's back key asks for what that scene's own back button asks for.
TEST(PlatformBackKey, EachSceneDoesWhatItsBackButtonDoes) {
    struct Case {
        const char* scene;
        const char* beside;  // the scene loaded with it
        const char* location;
        Request request;  // empty: no scene change
        engine::BackAnswer answer;
    };
    // Requests list the scenes to load, then those to unload. The chapter row therefore loads the
    // menu alone and unloads both "3 Chapter" and the chapter scene beside it.
    const std::vector<Case> cases = {
        {"1 Logo", "", "1 Main", {}, engine::BackAnswer::AskToQuit},
        {"2 Menu", "", "2 Menu", {"1 Logo", "", "2 Menu", ""}, engine::BackAnswer::Done},
        {"3 Chapter",
         "Chapter 01",
         "Chapter 01",
         {"2 Menu", "", "3 Chapter", "Chapter 01"},
         engine::BackAnswer::Done},
        {"3 Story", "", "3 Story", {"2 Menu", "", "3 Story", ""}, engine::BackAnswer::Done},
        {"3 Story CG", "", "3 Story", {"3 Story", "", "3 Story CG", ""}, engine::BackAnswer::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        PlatformRun run;
        // These static fields are set after the new game is built and before its scene opens, so
        // that the scene finds them as if the player had come that way.
        CellLib::touchMenuButton = c.location;
        ConStoryCG::tmpChapterName = "Chapter 01";
        run.OpenThroughTheLoader(c.scene, c.beside);
        EXPECT_EQ(BackKey(run.game.GetWorld()), c.answer);
        EXPECT_EQ(CurrentRequest(), c.request);
    }
}

TEST_F(PlatformKeysTest, TheBackKeyInTheMenuClosesAnOpenPanelFirst) {
    OpenThroughTheLoader("2 Menu", "");
    ConMenuX* menuX = world().FindObjectsOfType<ConMenuX>().front();
    // Looked up through the canvas's transform, which also finds children that are not shown; the
    // panel is still closed at this point.
    engine::Object& settings = game.Get("Canvas Menu").transform.Find("Settings Panel")->GetObject();
    menuX->TouchSetting(&settings);
    Play(0.5);
    ASSERT_TRUE(settings.ActiveSelf());
    EXPECT_EQ(BackKey(world()), engine::BackAnswer::Done);
    Play(0.5);
    EXPECT_FALSE(settings.ActiveSelf());
    EXPECT_EQ(CurrentRequest(), Request{}) << "the menu stays";
    // With the panel closed, the same key now asks for the title, just as in the table above.
    EXPECT_EQ(BackKey(world()), engine::BackAnswer::Done);
    EXPECT_EQ(CurrentRequest(), (Request{"1 Logo", "", "2 Menu", ""}));
}

}  // namespace
