/*
 * Plays the level select as a player meets it: saved progress decides which stages are open, newly
 * won marks fade in with a sound, and buttons ask the loader for the next scenes. The fixture goes
 * through a first start, then Visit loads a chapter and Leave unloads it, both waiting on the
 * loader's static request names and the flag that ends a transition. That state is shared by the
 * whole process, so a flag no controller is there to take is lowered by hand. Saved values are
 * written before a visit, so that they are in place when the scene starts.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/ConAudio.h"
#include "game/flow/ConLoading.h"
#include "game/front/ConChapter.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "support/GameRun.h"

using namespace game;

namespace {

// True until a first stage has been picked; the hint in the level select goes with it.
constexpr const char* kTeachingStageLevel = "teaching_StageLevel[1]";

// The real level select and backdrops, reached through the real loader as the menus reach them.
class LevelSelectTest : public testing::Test {
protected:
    LevelSelectTest() : game(testing_support::FreshGameRun()) {
        // The first start: the save store gets its keys, the loader arrives, the defaults are
        // written, the start's flag is taken.
        CellFun::KeyHolderStep(game.GetWorld(),
                               engine::Resources::Load(game.GetWorld(), "state/save_keys_holder"));
        CellFun::InitTheScene(game.GetWorld());
        game.Step(2);
        // No front scene is loaded that would take the flag, and the first level select must not
        // find it already raised.
        CellLib::animOnComplete = false;
    }

    // Two digits keep the name at ten characters, "Chapter 01" to "Chapter 12", which Leave relies
    // on to cut a stage's name down to its backdrop.
    static std::string Backdrop(int chapter) { return fmt::format("Chapter {:02}", chapter); }
    engine::World& world() { return game.GetWorld(); }
    engine::SaveStore& store() { return *world().Service<engine::SaveStore>(); }
    // Each chapter has five entries in one array: chapter 2 starts at (2 - 1) * 5 = 5. The array
    // is read and written whole so that other chapters keep theirs, and more than five entries
    // would run into the next chapter. 0 is not collected, 1 collected and already shown, 2
    // collected but not yet revealed.
    void SetChapterStory(int chapter, const std::vector<int>& entries) {
        std::vector<int> story = store().GetIntArray(save::kSaveStory);
        for (std::size_t i = 0; i < entries.size(); ++i)
            story[static_cast<std::size_t>((chapter - 1) * 5) + i] = entries[i];
        store().SetIntArray(save::kSaveStory, story);
    }
    // Done means no request, no first scene named to load or unload, and the end flag already
    // taken. Without the flag the wait could end before the controller has reacted to the
    // transition's end.
    bool TransitionDone() {
        return !CellLib::switchScene && CellLib::loadSceneName_A.empty() &&
               CellLib::unLoadSceneName_A.empty() && !CellLib::animOnComplete;
    }
    // Asks the loader for chapter c's level select and waits until the cover has lifted and the
    // level select has taken the transition's end. `atStart` runs on the frame the scene arrives.
    void Visit(int chapter, const std::function<void()>& atStart = {}) {
        CellLib::touchMenuButton = Backdrop(chapter);
        CellFun::LoadingScene(world(), Backdrop(chapter), kLevelSelectScene, "", "");
        ASSERT_TRUE(game.RunUntil([&] { return world().IsSceneLoaded(kLevelSelectScene); }, 5));
        game.Step();  // the scene's Start
        // Looked up on each visit, because the controller goes with its scene and an old pointer
        // would dangle.
        controller = world().FindObjectsOfType<ConChapter>().front();
        if (atStart) atStart();
        ASSERT_TRUE(game.RunUntil([&] { return TransitionDone(); }, 5));
    }
    // Unloads the level select and the backdrop that touchMenuButton names, "Chapter 01 1" giving
    // "Chapter 01". A test that changed touchMenuButton to another scene has to set it back first.
    // Once the level select is gone no controller takes the end flag, so the wait looks for it
    // raised and it is lowered here.
    void Leave() {
        CellFun::LoadingScene(world(), "", "", kLevelSelectScene, CellLib::touchMenuButton.substr(0, 10));
        ASSERT_TRUE(game.RunUntil(
            [&] { return !world().IsSceneLoaded(kLevelSelectScene) && CellLib::animOnComplete; }, 5));
        CellLib::animOnComplete = false;
        controller = nullptr;
    }
    bool TouchesOpen() {
        return game.Get("Canvas Chapter").GetComponent<engine::GraphicRaycaster>()->IsEnabled();
    }
    engine::Object& OpenButton(int stage) {
        return *controller->openButton[static_cast<std::size_t>(stage - 1)].Get();
    }
    engine::Object& CloseButton(int stage) {
        return *controller->closeButton[static_cast<std::size_t>(stage - 1)].Get();
    }
    float PlainAlpha(int stage) { return OpenButton(stage).GetComponent<engine::Image>()->GetColor().a; }
    // The mark is the image of the button's first child; the reveal fades it in while the button's
    // own image fades out.
    float MarkAlpha(int stage) {
        return OpenButton(stage)
            .transform.GetChild(0)
            ->GetObject()
            .GetComponent<engine::Image>()
            ->GetColor()
            .a;
    }
    bool RevealSoundPlaying() { return controller->GetComponent<engine::AudioSource>()->IsPlaying(); }
    // A finger's tap on the middle of an interface control, where the player sees it.
    void Tap(const std::string& path) {
        const engine::ScreenRect r = game.Get(path).GetComponent<engine::RectTransform>()->GetScreenRect();
        // The tap is queued, and six frames let its press and release be handled, so the result
        // can be checked right after.
        world().GetSystem<engine::InputSystem>()->Script().Tap(engine::InputPoint::Screen(r.Center()));
        for (int i = 0; i < 6; ++i) game.Step();
    }
    // Drops a request the loader has not acted on yet, so it has to be called before the next
    // frame is stepped. The tests that use it call the controller directly, as Tap would step six
    // frames.
    void ForgetRequest() {
        CellLib::switchScene = false;
        CellLib::loadSceneName_A.clear();
        CellLib::loadSceneName_B.clear();
        CellLib::unLoadSceneName_A.clear();
        CellLib::unLoadSceneName_B.clear();
    }
    // In the order load A, load B, unload A, unload B.
    std::vector<std::string> Request() {
        return {CellLib::loadSceneName_A, CellLib::loadSceneName_B, CellLib::unLoadSceneName_A,
                CellLib::unLoadSceneName_B};
    }

    engine::Harness game;
    ConChapter* controller = nullptr;
};

TEST_F(LevelSelectTest, StagesOpenAsFarAsTheSavedProgressReaches) {
    struct Case {
        int chapter, saveStage, open;
    };
    // The number of open stages is save_stage - (chapter - 1) * 5 + 1, kept within 0 and 5. With 7
    // saved, chapter 1 gives 8, cut to 5; chapter 2 gives 7 - 5 + 1 = 3; chapter 3 gives -2, so
    // none.
    for (const Case& c : std::vector<Case>{{1, 0, 1},
                                           {1, 7, 5},
                                           {2, 7, 3},
                                           {3, 7, 0},
                                           {4, 20, 5},
                                           {5, 20, 1},
                                           {12, 55, 1},
                                           {12, 59, 5},
                                           {12, 60, 5}}) {
        SCOPED_TRACE(fmt::format("chapter {} save_stage {}", c.chapter, c.saveStage));
        store().SetInt(save::kSaveStage, c.saveStage);
        Visit(c.chapter);
        for (int stage = 1; stage <= 5; ++stage) {
            EXPECT_EQ(OpenButton(stage).ActiveSelf(), stage <= c.open) << "stage " << stage;
            EXPECT_EQ(CloseButton(stage).ActiveSelf(), stage > c.open) << "stage " << stage;
        }
        EXPECT_TRUE(TouchesOpen()) << "touches open once the transition has ended";
        const engine::AudioSource* music = ConAudio::tmpMusicSource.Get();
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->ClipName(), fmt::format("BGM{:02}", c.chapter)) << "each chapter its own music";
        EXPECT_TRUE(music->IsPlaying());
        Leave();
    }
}

TEST_F(LevelSelectTest, CollectedStagesShowTheirMarkAndOnlyNewOnesAreRevealedWithTheSound) {
    store().SetInt(save::kSaveStage, 10);
    // Stage 1 was shown before, stages 2 and 5 are new, 3 and 4 are not collected.
    SetChapterStory(2, {1, 2, 0, 0, 2});
    SetChapterStory(3, {2, 0, 0, 0, 0});  // another chapter's entries are not this visit's
    // Starts true so that the test fails if the callback never runs.
    bool soundBeforeTheEnd = true;
    Visit(2, [&] {
        EXPECT_FLOAT_EQ(PlainAlpha(1), 0);
        EXPECT_FLOAT_EQ(MarkAlpha(1), 1);
        for (int stage : {2, 3, 5}) {
            EXPECT_FLOAT_EQ(PlainAlpha(stage), 1) << "stage " << stage;
            EXPECT_FLOAT_EQ(MarkAlpha(stage), 0) << "stage " << stage;
        }
        soundBeforeTheEnd = RevealSoundPlaying();
    });
    EXPECT_FALSE(soundBeforeTheEnd) << "the sound waits for the end of the transition";
    EXPECT_TRUE(RevealSoundPlaying());
    const std::vector<int> story = store().GetIntArray(save::kSaveStory);
    // Entries 5 to 9 are chapter 2's, and both 2s have become 1. Entry 10 is chapter 3's first and
    // still waits for its own visit.
    EXPECT_EQ(std::vector<int>(story.begin() + 5, story.begin() + 10), (std::vector<int>{1, 1, 0, 0, 1}))
        << "saved as revealed at once";
    EXPECT_EQ(story[10], 2);
    game.Advance(1.0);  // 2.3 s after the start: the 1 s wait and the 1 s cross-fade are over
    for (int stage : {2, 5}) {
        EXPECT_NEAR(PlainAlpha(stage), 0, 0.01) << "stage " << stage;
        EXPECT_NEAR(MarkAlpha(stage), 1, 0.01) << "stage " << stage;
    }
    EXPECT_FLOAT_EQ(PlainAlpha(3), 1);
    game.Advance(3.0);
    EXPECT_FALSE(RevealSoundPlaying()) << "played once";
    Leave();

    Visit(2, [&] {
        EXPECT_FLOAT_EQ(PlainAlpha(2), 0) << "the second visit shows the mark at once";
        EXPECT_FLOAT_EQ(MarkAlpha(2), 1);
    });
    EXPECT_FALSE(controller->playDebrisSound);
    EXPECT_FALSE(RevealSoundPlaying());
    Leave();

    // The new mark at stage 3 still sets playDebrisSound; the setting keeps the sound from
    // playing, not the flag from being raised.
    store().SetBool(save::kSoundEffect, false);
    SetChapterStory(2, {1, 1, 2, 0, 1});
    Visit(2);
    EXPECT_TRUE(controller->playDebrisSound);
    EXPECT_FALSE(RevealSoundPlaying()) << "sound effects are off";
}

TEST_F(LevelSelectTest, AnOpenStageStartsWithItsStageMenuThroughTheLoader) {
    EXPECT_TRUE(store().GetBool(kTeachingStageLevel));
    Visit(1);
    EXPECT_TRUE(game.Get("Canvas Chapter/Teaching教學物件/Circle").ActiveInHierarchy())
        << "the hint of a first pick";
    Tap("Canvas Chapter/Stage 2 Closed");
    EXPECT_FALSE(CellLib::switchScene) << "a locked stage takes no touch";

    Tap("Canvas Chapter/Stage 1");
    EXPECT_FALSE(TouchesOpen());
    EXPECT_EQ(CellLib::touchMenuButton, "Chapter 01 1");
    EXPECT_FALSE(store().GetBool(kTeachingStageLevel));
    EXPECT_NE(world().Find("SOUND TouchButton(Clone)"), nullptr);
    // The stage and its menu are two scenes of one request, and both can be loaded before the
    // transition has ended, so all three are awaited.
    ASSERT_TRUE(game.RunUntil(
        [&] {
            return world().IsSceneLoaded("Chapter 01 1") && world().IsSceneLoaded("4 Game Scene Menu") &&
                   TransitionDone();
        },
        10));
    EXPECT_FALSE(world().IsSceneLoaded(kLevelSelectScene));
    EXPECT_FALSE(world().IsSceneLoaded("Chapter 01"));
}

TEST_F(LevelSelectTest, TheStoryBackAndStageButtonsAskForTheirScenes) {
    // Scenes with one empty object: the loader finds something to load under these names, and no
    // menu controller comes along to take the end flag.
    for (const char* name : {"2 Menu", "Chapter 12 5"}) {
        world().RegisterScene(name, [](engine::Scene& s) { s.CreateObject("Stand-in"); });
    }
    store().SetInt(save::kSaveStage, 60);
    struct Story {
        int chapter;
        float x;
    };
    // The saved position moves by -160 for each chapter: x = -(chapter - 1) * 160, so chapter 3
    // gives -320 and chapter 12 gives -1760.
    for (const Story& c : std::vector<Story>{{1, 0}, {3, -320}, {12, -1760}}) {
        SCOPED_TRACE(c.chapter);
        Visit(c.chapter);
        controller->TouchTheButton("Story");
        EXPECT_EQ(Request(),
                  (std::vector<std::string>{"3 Story", "", kLevelSelectScene, Backdrop(c.chapter)}));
        EXPECT_EQ(CellLib::touchMenuButton, "3 Story");
        EXPECT_FALSE(TouchesOpen());
        const engine::Vec3 pos = store().GetVector3(save::kMenuStoryTargetPos);
        EXPECT_FLOAT_EQ(pos.x, c.x);
        EXPECT_FLOAT_EQ(pos.y, 0);
        EXPECT_FLOAT_EQ(pos.z, 15);
        // The request is dropped before a frame runs, and touchMenuButton, now "3 Story", is set
        // back so that Leave unloads the right backdrop.
        ForgetRequest();
        CellLib::touchMenuButton = Backdrop(c.chapter);
        Leave();
    }

    Visit(3);
    // Names are matched exactly: a small first letter or an unknown name asks for nothing and
    // leaves the touches open.
    for (const char* other : {"story", "", "Level"}) controller->TouchTheButton(other);
    EXPECT_FALSE(CellLib::switchScene);
    EXPECT_TRUE(TouchesOpen());
    Tap("Canvas Chapter/Back");
    EXPECT_FALSE(TouchesOpen());
    EXPECT_EQ(CellLib::touchMenuButton, "2 Menu");
    ASSERT_TRUE(game.RunUntil([&] { return world().IsSceneLoaded("2 Menu") && CellLib::animOnComplete; }, 5));
    EXPECT_FALSE(world().IsSceneLoaded(kLevelSelectScene));
    EXPECT_FALSE(world().IsSceneLoaded("Chapter 03"));
    // The empty menu has no controller, so the flag is taken here, and the menu is unloaded before
    // the next visit.
    CellLib::animOnComplete = false;
    CellFun::LoadingScene(world(), "", "", "2 Menu", "");
    ASSERT_TRUE(
        game.RunUntil([&] { return !world().IsSceneLoaded("2 Menu") && CellLib::animOnComplete; }, 5));
    CellLib::animOnComplete = false;

    Visit(12);
    controller->TouchTheLevelButton("5");
    EXPECT_EQ(Request(), (std::vector<std::string>{"Chapter 12 5", "4 Game Scene Menu", kLevelSelectScene,
                                                   "Chapter 12"}));
    EXPECT_EQ(CellLib::touchMenuButton, "Chapter 12 5");
    ForgetRequest();
}

TEST_F(LevelSelectTest, AnOpenStageWithoutAStageFileKeepsTheLevelSelectAndSaysSoOnce) {
    std::vector<std::string> warnings;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    // The last chapter's stages are the last to be written: its first stage has no file yet.
    ASSERT_FALSE(game.Assets().HasScene("Chapter 12 1"));
    // 55 is (12 - 1) * 5, which opens the first stage of chapter 12 and no more.
    store().SetInt(save::kSaveStage, 55);
    Visit(12);
    ASSERT_TRUE(OpenButton(1).ActiveSelf());
    // The second tap must not warn again, and the two seconds after it give a transition that
    // should not have started time to show itself.
    Tap("Canvas Chapter/Stage 1");
    Tap("Canvas Chapter/Stage 1");
    game.Advance(2.0);
    engine::Log::SetSink({});
    EXPECT_FALSE(CellLib::switchScene);
    EXPECT_TRUE(TouchesOpen()) << "touches stay open";
    EXPECT_EQ(CellLib::touchMenuButton, "Chapter 12");
    EXPECT_TRUE(store().GetBool(kTeachingStageLevel)) << "no stage was picked";
    EXPECT_TRUE(world().IsSceneLoaded(kLevelSelectScene));
    EXPECT_TRUE(world().IsSceneLoaded("Chapter 12"));
    EXPECT_FALSE(world().IsSceneLoaded("4 Game Scene Menu")) << "no half-entered stage";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Chapter 12 1"), std::string::npos) << warnings[0];
}

TEST_F(LevelSelectTest, WinningTheFirstStageAndGoingBackShowsStageTwoOpenAndTheNewMark) {
    // The teaching flags of the stages are true by default and are cleared so that no teaching
    // gets in the way of the solution; rfind with position 0 tests the start of the key.
    for (const char* key : save::kTrueByDefault) {
        if (std::string_view(key).rfind("teaching_Game", 0) == 0) store().SetBool(key, false);
    }
    Visit(1);
    Tap("Canvas Chapter/Stage 1");
    ASSERT_TRUE(game.RunUntil([&] { return world().IsSceneLoaded("Chapter 01 1") && TransitionDone(); }, 10));
    // The chapter's title card, then Play: the props and the Tengu are the player's.
    ASSERT_TRUE(game.RunUntil(
        [&] {
            return game.Get("Main Camera").GetComponent<engine::Physics2DRaycaster>()->GetEventMask() ==
                   ConGameSceneMenu::MaskOf("1011");
        },
        15));
    // The reference solution of the stage: the wind where it puts it, then a tap on the Tengu.
    engine::InputScript& input = world().GetSystem<engine::InputSystem>()->Script();
    for (const auto& [name, to] :
         std::vector<std::pair<std::string, engine::Vec2>>{{"道具 風 (1)", {1.0f, 5.0f}}}) {
        // The drag lasts 20 frames and 30 are stepped, so the prop has been let go before its
        // place is checked and the Tengu is tapped.
        const engine::Vec3 from = game.Get(name).transform.Position();
        input.Drag(engine::InputPoint::World({from.x, from.y}), engine::InputPoint::World(to), 20);
        game.Step(30);
        EXPECT_NEAR(game.Get(name).transform.Position().x, to.x, 0.05) << name;
    }
    const engine::Vec3 tengu = game.Get("Stage/Tengu").transform.Position();
    input.Tap(engine::InputPoint::World({tengu.x, tengu.y}));
    ASSERT_TRUE(game.RunUntil([&] { return world().Find("Canvas Success/SuccessNext") != nullptr; }, 30))
        << "the ball reaches the goal";
    EXPECT_EQ(store().GetIntArray(save::kSaveStory)[0], 2) << "with the fragment";
    game.Advance(1.0);
    Tap("Canvas Success/SuccessNext");
    ASSERT_TRUE(
        game.RunUntil([&] { return world().IsSceneLoaded(kLevelSelectScene) && TransitionDone(); }, 10));
    // This level select was reached through the game, not through Visit, so the controller is
    // fetched here.
    controller = world().FindObjectsOfType<ConChapter>().front();
    EXPECT_EQ(CellLib::touchMenuButton, "Chapter 01");
    EXPECT_FALSE(world().IsSceneLoaded("Chapter 01 1"));
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(OpenButton(s).ActiveSelf(), s <= 2) << "stage " << s;
    EXPECT_TRUE(RevealSoundPlaying());
    game.Advance(1.5);
    EXPECT_NEAR(MarkAlpha(1), 1, 0.01);
    EXPECT_NEAR(PlainAlpha(1), 0, 0.01);
    EXPECT_FALSE(game.GetWorld().Find("Canvas Chapter/Teaching教學物件/Circle"))
        << "the hint is gone once a stage was picked";
    // It was 2 after the win and is 1 now that the mark has been revealed.
    EXPECT_EQ(store().GetIntArray(save::kSaveStory)[0], 1);
}

}  // namespace
