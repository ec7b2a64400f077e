/*
 * Plays real stages of the game in a headless run and checks the tutorial, the pause and resume,
 * and what a win saves. Each test opens a stage through the level launcher, waits for it and its
 * menu, then sends tutorial steps to the controller or taps and drags through the input script.
 * What the player may touch is read from the main camera's event mask, which most checks compare
 * as a sum: 32 for the stage menu, plus 512 for the props and 2048 for the Tengu. Progress and the
 * ads switch go through the save store.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Harness.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"
#include "game/services/AdManagerAdmob.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/SuccessRelays.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "support/GameRun.h"
#include "support/TouchPoints.h"

using namespace game;

namespace {

// Has to match the object's name in the stage scene exactly, Chinese characters included, or
// Tutorial finds nothing.
constexpr const char* kTutorialObject = "Teaching教學物件";

// A chapter-1 stage opened with its stage menu as the level select opens it.
class StagePairTest : public testing::Test {
protected:
    StagePairTest() : game(Options()) {}
    // Static because it is called to initialise game, before the fixture is fully built.
    static engine::HarnessOptions Options() { return testing_support::FreshGameRun(); }
    // A gtest ASSERT needs a function returning void, so the controller is handed over through the
    // member. It is looked up only after the stage has opened, since front needs at least one
    // result.
    void Open(const std::string& stage) {
        testing_support::RequestStage(game, stage);
        ASSERT_TRUE(game.RunUntil([&] { return testing_support::StageOpened(game, stage); }, 10));
        controller = game.GetWorld().FindObjectsOfType<ConGameScene>().front();
    }
    // Relies on touchMenuButton holding the name of the open stage, which is also its scene's
    // name. A test that overwrites that static can no longer use Tutorial, Part or Shown for the
    // stage it opened.
    engine::Object* Tutorial() {
        return game.GetWorld().GetScene(CellLib::touchMenuButton)->FindPath(kTutorialObject);
    }
    // Gives null for an unknown path, but the stage must have a tutorial object, because that is
    // dereferenced directly.
    engine::Object* Part(const std::string& path) {
        engine::Transform* t = Tutorial()->transform.Find(path);
        return t ? &t->GetObject() : nullptr;
    }
    // An object counts as shown only if its parents are active too, so Group S1/Item 0 is hidden
    // once Group S1 is switched off. A path that is not found also counts as hidden.
    bool Shown(const std::string& path) { return Part(path) && Part(path)->ActiveInHierarchy(); }
    // The value adds up one bit per open layer; for example 2592 is 32 + 512 + 2048. It covers
    // only what the main camera's raycaster lets through.
    int Mask() {
        return engine::Camera::Main(game.GetWorld())
            ->GetComponent<engine::Physics2DRaycaster>()
            ->GetEventMask();
    }
    engine::SaveStore& store() { return *game.GetWorld().Service<engine::SaveStore>(); }
    engine::InputScript& input() { return game.GetWorld().GetSystem<engine::InputSystem>()->Script(); }
    // Taps a stage-menu control where the player sees it, then lets its animations play out.
    void TapControl(const std::string& path, double settle) {
        // The rectangle is read at the moment of the tap, so a control that an earlier animation
        // has moved is still hit at its centre.
        const engine::ScreenRect r = game.Get(path).GetComponent<engine::RectTransform>()->GetScreenRect();
        input().Tap(engine::InputPoint::Screen(r.Center()));
        game.Advance(settle);
    }
    // The lever to Stop, the pause panel down, the lever to Play, the panel up again.
    void PauseAndResume() {
        // The 1.5 s let the pause animation finish. Without that wait the mask could be read, or
        // Rod C tapped, while the panel is still moving.
        TapControl("Canvas Menu/Lever/Rod A", 1.5);
        ASSERT_EQ(Mask(), 32) << "paused: only the stage menu";
        TapControl("Canvas Menu/Lever/Rod C", 1.5);
    }

    engine::Harness game;
    ConGameScene* controller = nullptr;
};

// Steps S2 and S4 slow the game to 0.0001, and S3 and S5 set it back to 1. The float comparisons
// can be exact because the values are stored as they are and not computed.
TEST_F(StagePairTest, TheFirstStagesTutorialStepsFreezeAndFinallyResetTheStage) {
    Open("Chapter 01 1");
    game.Advance(0.2);
    EXPECT_FALSE(Shown("Panel S0")) << "the tutorial waits while the chapter's title card is up";
    game.Advance(6.5);  // title card, then the stage's Play animation
    EXPECT_TRUE(Shown("Panel S0")) << "the stage menu starts step S0 once the card has gone";
    EXPECT_EQ(Mask(), 32) << "the pending tutorial keeps the input to the stage menu";

    controller->TeachingStep("Chapter01 1 S1");
    EXPECT_FALSE(Shown("Panel S0"));
    EXPECT_TRUE(Shown("Group S1/Item 0"));
    EXPECT_FALSE(Shown("Group S1/Item 1"));
    controller->TeachingStep("Chapter01 1 S2");
    EXPECT_EQ(game.GetWorld().time.timeScale, 0.0001f);
    EXPECT_TRUE(Shown("Group S1/Item 2"));
    controller->TeachingStep("Chapter01 1 S3");
    EXPECT_EQ(game.GetWorld().time.timeScale, 1.0f);
    EXPECT_FALSE(Shown("Group S1"));
    controller->TeachingStep("Chapter01 1 S4");
    EXPECT_EQ(game.GetWorld().time.timeScale, 0.0001f);
    controller->TeachingStep("Chapter01 1 S5");
    EXPECT_EQ(game.GetWorld().time.timeScale, 1.0f);
    EXPECT_TRUE(Shown("Panel S5"));
    // The mask is read after two more frames, because the reset need not be complete when
    // TeachingStep returns. 3616 is 32 + 512 + 1024 + 2048.
    game.Step(2);
    EXPECT_EQ(Mask(), 3616) << "the reset opens all input";
    controller->TeachingStep("Chapter01 1 S9");  // unknown steps do nothing
    EXPECT_TRUE(Shown("Panel S5"));
}

TEST_F(StagePairTest, AfterTheFirstTutorialsLastStepAPauseAndResumeLeavesTheStagePlayable) {
    Open("Chapter 01 1");
    game.Advance(7);
    // The steps are sent back to back with no frames between them, so only the state after S5
    // counts; the second that follows lets the reset finish.
    for (const char* step : {"S1", "S2", "S3", "S4", "S5"})
        controller->TeachingStep(std::string("Chapter01 1 ") + step);
    game.Advance(1);
    ASSERT_EQ(Mask(), 3616);
    PauseAndResume();
    // The resume does not give back the full 3616: the 1024 part is gone, leaving 32 + 512 + 2048.
    EXPECT_EQ(Mask(), 2592) << "props and Tengu open again, as on any stage being set up";

    engine::Object& wind = game.Get("道具 風 (1)");
    const engine::Vec3 from = wind.transform.Position();
    input().Drag(engine::InputPoint::World({from.x, from.y}), engine::InputPoint::World({-2.5f, -3}), 20);
    // 30 frames are more than the 20 given to the drag, so the prop has been dropped before its
    // place is checked.
    game.Step(30);
    EXPECT_NEAR(wind.transform.Position().x, -2.5f, 0.05f) << "the player can drag a prop";
    EXPECT_NEAR(wind.transform.Position().y, -3.0f, 0.05f);

    // The point is worked out after the drag, and has to be one where nothing lies over the Tengu,
    // or the tap would reach another object.
    input().Tap(
        engine::InputPoint::Screen(testing_support::UncoveredPointOf(game, *controller->tenguPlayer.Get())));
    game.Step(4);
    // 1056 is 32 + 1024: the bits of the props and the Tengu, 512 and 2048, are closed during the
    // roll.
    EXPECT_EQ(Mask(), 1056) << "the touched Tengu turns: the roll has begun";
}

// The difference between the two masks, 2592 - 544 = 2048, is the Tengu's bit. Its collider is
// checked as well, because a touch needs both the open layer and an enabled collider.
TEST_F(StagePairTest, TheSecondTutorialsLastStepHandsThePropsAndTheTenguToThePlayer) {
    Open("Chapter 01 2");
    game.Advance(3);
    for (const char* step : {"S1", "S2", "S3", "S4", "S5"})
        controller->TeachingStep(std::string("Chapter01 2 ") + step);
    game.Step(2);
    EXPECT_EQ(Mask(), 544) << "the second placement: props only";
    controller->TeachingStep("Chapter01 2 S6");
    game.Step(2);
    EXPECT_EQ(Mask(), 2592) << "props and Tengu";
    EXPECT_TRUE(controller->tenguPlayer.Get()->GetComponent<engine::BoxCollider2D>()->IsEnabled());
}

struct ResumeCase {
    std::vector<const char*> steps;  // of the second stage's tutorial, after S0
    int mask;                        // the world camera's input mask after pause and resume
    const char* why;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base next to the one from StagePairTest.
class TutorialResume : public StagePairTest, public testing::WithParamInterface<ResumeCase> {};

TEST_P(TutorialResume, AResumeGivesTheTutorialStepBackTheInputItHeld) {
    Open("Chapter 01 2");
    game.Advance(3);
    for (const char* step : GetParam().steps) controller->TeachingStep(std::string("Chapter01 2 ") + step);
    game.Step(2);
    PauseAndResume();
    EXPECT_EQ(Mask(), GetParam().mask) << GetParam().why;
}

// An empty list stays at S0, the step the stage menu starts by itself. The cases cover the three
// masks a step can hold: 32, 544 and 2592. A resume that always opened the same input would fail
// at least two of them.
INSTANTIATE_TEST_SUITE_P(SecondStage, TutorialResume,
                         testing::Values(ResumeCase{{}, 32, "step S0 keeps only the stage menu"},
                                         ResumeCase{{"S1"}, 544, "the drag step keeps the props open"},
                                         ResumeCase{
                                             {"S1", "S2"}, 32, "a panel step keeps only the stage menu"},
                                         ResumeCase{{"S1", "S2", "S3", "S4", "S5", "S6"},
                                                    2592,
                                                    "after the last step the stage is the player's"}));

TEST_F(StagePairTest, ATapOnAPanelAsksForTheNextStep) {
    Open("Chapter 01 1");
    game.Advance(7);
    ASSERT_TRUE(Shown("Panel S0"));
    // The tap is aimed at the panel's world position, so it goes through the real input path
    // instead of calling TeachingStep.
    const engine::Vec3 p = Part("Panel S0")->transform.Position();
    game.GetWorld().GetSystem<engine::InputSystem>()->Script().Tap(engine::InputPoint::World({p.x, p.y}));
    game.Step(6);
    EXPECT_FALSE(Shown("Panel S0"));
    EXPECT_TRUE(Shown("Group S1/Item 0"));
}

TEST_F(StagePairTest, TheSecondStagesZonesOpenTheTenguOnlyWhenAllThreeWindsLieInPlace) {
    Open("Chapter 01 2");
    game.Advance(7);
    controller->TeachingStep("Chapter01 2 S1");
    engine::Object* tengu = controller->tenguPlayer.Get();
    // Moves wind k onto its guide zone, or 5 units to the right of it, and keeps its z. The check
    // is asked of zone 1 whichever wind moved, so that one component has to judge all three zones.
    const auto place = [&](int k, bool inZone) {
        engine::Object* wind = game.GetWorld().Find("道具 風 Wind (" + std::to_string(k) + ")");
        const engine::Vec3 zone = Part("引導線/2 (" + std::to_string(k) + ")")->transform.Position();
        wind->transform.SetPosition({inZone ? zone.x : zone.x + 5, zone.y, wind->transform.Position().z});
        // The overlaps come from the physics, so frames must pass after the move; checking at once
        // would judge the old position.
        game.Step(3);  // the zones see the overlap
        Part("引導線/2 (1)")->GetComponent<TeachingFun>()->CheckCollision(wind);
    };
    place(1, true);
    place(2, true);
    EXPECT_FALSE(Shown("S2"));
    EXPECT_FALSE(tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    place(3, true);
    EXPECT_TRUE(Shown("S2"));
    EXPECT_TRUE(tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    place(2, false);  // dragged out again
    EXPECT_FALSE(Shown("S2"));
    EXPECT_FALSE(tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    // Puts the wind back, so the second phase starts with all three in place.
    place(2, true);

    controller->TeachingStep("Chapter01 2 S2");
    // 4.9 s is just short of the 5 s delay and the next 0.2 s passes it, which pins the delay
    // between 4.9 and 5.1 s.
    game.Advance(4.9);
    EXPECT_FALSE(Shown("S3"));
    game.Advance(0.2);
    EXPECT_TRUE(Shown("S3")) << "5 s after S2";
    controller->TeachingStep("Chapter01 2 S4");
    game.Advance(1.55);
    EXPECT_TRUE(Shown("S4")) << "1.5 s after S4";
    controller->TeachingStep("Chapter01 2 S5");
    for (int k : {1, 2, 3}) place(k, true);
    EXPECT_TRUE(Shown("S5")) << "the second phase shows S5 instead of S2";
}

TEST_F(StagePairTest, WinningSavesProgressInOrderAndAsksForAnAdOnlyWhenAdsAreOn) {
    Open("Chapter 01 3");
    struct Case {
        const char* version;
        int before;
        const char* stage;
        int after;
    };
    // Progress rises by one at most: winning Chapter 02 4 takes 5 to 6 and 8 to 9, and a repeated
    // win leaves 9 alone. Chapter 06 5 takes 28 to 29 and goes no further. With the version text
    // "Ve" the number is not changed.
    for (const Case& c : std::vector<Case>{{"Version 1.1.5 tw", 8, "Chapter 02 4", 9},
                                           {"Version 1.1.5 tw", 9, "Chapter 02 4", 9},
                                           {"Version 1.1.5 tw", 5, "Chapter 02 4", 6},
                                           {"Beta 2", 29, "Chapter 06 5", 29},
                                           {"Beta 2", 28, "Chapter 06 5", 29},
                                           {"Ve", 3, "Chapter 02 4", 3}}) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.before));
        store().SetString(save::kVersion, c.version);
        store().SetInt(save::kSaveStage, c.before);
        // Success takes the stage from this static, so other stages can be won while Chapter 01 3
        // stays open.
        CellLib::touchMenuButton = c.stage;
        controller->Success();
        EXPECT_EQ(store().GetInt(save::kSaveStage), c.after);
        // Ends the routines Success has started, so that none of them runs on into the next case.
        controller->StopAllRoutines();
    }
    auto* ads = game.Get("Scripts").GetComponent<AdManagerAdmob>();
    // Starting from null shows that the second call creates the ad. The switched-off case has to
    // come first, since the other leaves an ad behind.
    ads->interstitial.reset();
    store().SetString(save::kAdsSwitch, "false");
    controller->Success();
    EXPECT_EQ(ads->interstitial, nullptr);
    store().SetString(save::kAdsSwitch, "true");
    controller->Success();
    EXPECT_NE(ads->interstitial, nullptr);
    EXPECT_EQ(Mask(), 0) << "all input closes";
}

TEST_F(StagePairTest, TheResumeAnimationRestoresTheInputThatWasOnBeforeThePause) {
    Open("Chapter 01 3");
    game.Advance(2);
    auto* relay = game.GetWorld().FindObjectsOfType<EndAnimGameScene>().front();
    struct Case {
        int saved;
        float timeScale;
        const char* code;
        float after;
    };
    // 2592 gives 1011 and 1056 gives 1100; a saved 1011 also gives 1011. A time scale of 0, the
    // pause, goes back to 1, but 0.0001 is kept, so a tutorial step that froze the stage is still
    // frozen after the resume.
    for (const Case& c :
         std::vector<Case>{{2592, 0, "1011", 1}, {1056, 0, "1100", 1}, {1011, 0.0001f, "1011", 0.0001f}}) {
        ConGameSceneMenu::mainCameraEventMask = c.saved;
        game.GetWorld().time.timeScale = c.timeScale;
        // Called directly with the animation's end name, so each case runs without playing the
        // menu animation.
        relay->FinishAnim("GameMenuPlayEnd");
        EXPECT_EQ(ConGameSceneMenu::eventStr, std::string("ControlRaycaster(") + c.code + ")");
        EXPECT_EQ(game.GetWorld().time.timeScale, c.after);
    }
    relay->FinishAnim("GameMenuPauseEnd");
    // The pause leaves only the first digit on, which is the stage menu's.
    EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1000)");
    // Numbers without an entry give null, which is compared as a pointer; EXPECT_STREQ compares
    // the text itself.
    EXPECT_EQ(SuccessAnimControl::TriggerOf(5), nullptr);
    EXPECT_EQ(SuccessAnimControl::SoundOf(0), nullptr);
    EXPECT_STREQ(SuccessAnimControl::TriggerOf(4), "RunBlackTenguMoon");
}

}  // namespace
