/*
 * Drives the stage menu scene on its own and checks what it asks of the rest of the game. A test
 * names the current stage in CellLib::touchMenuButton, then sends a message through
 * ConGameSceneMenu::eventStr or calls the menu directly, and lets frames pass where the menu needs
 * them. Results are read from the scene requests in CellLib, the messages left for the stage in
 * ConGameScene::eventStr, the save store and the menu's own objects. Much of this state is static,
 * so the tests reset the parts they are about to look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/stage/ConGameScene.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "support/GameRun.h"

using namespace game;

namespace {

constexpr const char* kMenuScene = "4 Game Scene Menu";

// The real stage menu scene beside an empty stand-in for the stage, opened as the loader would.
class StageMenuTest : public testing::Test {
public:
    // Public and static because the plain test StageMenuSuccessNext, which does not use this
    // fixture, builds its own harness with the same options.
    static engine::HarnessOptions Options() { return testing_support::FreshGameRun(); }

protected:
    StageMenuTest() : game(Options()) {}
    // Loads the menu and a stand-in stage; the transition has "finished" on the next frame.
    void Open(const std::string& stage) {
        // Stand-ins for the stage and for every scene a button may lead to.
        for (const std::string& name :
             {stage, std::string("2 Menu"), std::string("1 Logo"), std::string("3 Chapter"),
              stage.substr(0, 10), std::string("Chapter 07")}) {
            // The first ten characters of a stage name are its chapter's scene: "Chapter 03 2"
            // gives "Chapter 03". With these registered, a request that the loader does carry out
            // finds a scene to load.
            game.GetWorld().RegisterScene(name, [](engine::Scene& s) { s.CreateObject("Stand-in"); });
        }
        game.Load(stage);
        game.Load(kMenuScene);
        game.Step(2);  // the loader scene arrives; the first-start flag is taken
        // Set after the two frames above, so that the menu first meets the finished transition on
        // the frame the test itself runs. The stage's message is cleared as well, which lets a
        // test see exactly when "Play" arrives.
        CellLib::touchMenuButton = stage;
        CellLib::animOnComplete = true;
        ConGameScene::eventStr = "";
        menu = game.GetWorld().FindObjectsOfType<ConGameSceneMenu>().front();
    }
    int Mask() { return game.Get("Main Camera").GetComponent<engine::Physics2DRaycaster>()->GetEventMask(); }
    bool CanvasOn() { return game.Get("Canvas Menu").GetComponent<engine::GraphicRaycaster>()->IsEnabled(); }
    engine::SaveStore& store() { return *game.GetWorld().Service<engine::SaveStore>(); }
    std::string SealSprite() {
        return game.Get("Canvas Success/Seal").GetComponent<engine::Image>()->sprite.Name();
    }

    engine::Harness game;
    ConGameSceneMenu* menu = nullptr;
};

TEST_F(StageMenuTest, InputCodesSwitchTheCanvasAndReplaceTheMask) {
    Open("Chapter 03 2");
    struct Case {
        const char* code;
        int mask;
        bool canvas;
    };
    // The digits stand for the bits 32, 1024, 2048 and 512 in that order, so "1011" is 32 + 2048 +
    // 512 = 2592. The canvas follows the first digit alone, and a character other than 1 counts as
    // off, which makes "1x11" equal to "1011".
    for (const Case& c : std::vector<Case>{{"0000", 0, false},
                                           {"1000", 32, true},
                                           {"1001", 544, true},
                                           {"1011", 2592, true},
                                           {"1100", 1056, true},
                                           {"1111", 3616, true},
                                           {"0101", 1536, false},
                                           {"1x11", 32 + 2048 + 512, true}}) {
        SCOPED_TRACE(c.code);
        ConGameSceneMenu::eventStr = std::string("ControlRaycaster(") + c.code + ")";
        game.Step();
        EXPECT_EQ(Mask(), c.mask);
        EXPECT_EQ(CanvasOn(), c.canvas);
        // A message that was understood is cleared in the same frame, so it is not applied again.
        EXPECT_EQ(ConGameSceneMenu::eventStr, "");
    }
    for (const char* odd : {"ControlRaycaster(1111", "ControlRaycaster(1111))", "Stop", "success"}) {
        ConGameSceneMenu::eventStr = odd;
        game.Step(2);
        EXPECT_EQ(ConGameSceneMenu::eventStr, odd) << "other messages stay until replaced";
    }
    ConGameSceneMenu::eventStr = "ControlRaycaster(0000)";
    ConGameSceneMenu::eventStr = "ControlRaycaster(1011)";  // the second write replaces the first
    game.Step();
    // Only the mask of the second code is seen, since the string holds one message and not a
    // queue.
    EXPECT_EQ(Mask(), 2592);
}

TEST_F(StageMenuTest, AChaptersFirstStageShowsTheTitleCardBeforePlay) {
    Open("Chapter 05 1");
    game.Step();
    EXPECT_TRUE(game.Get("Canvas Title/Stage Title").ActiveSelf());
    EXPECT_EQ(ConGameScene::eventStr, "");
    // Together with the 0.2 s below this brackets the wait: nothing is sent by 5.4 s, and "Play"
    // is there by 5.6 s.
    game.Advance(5.4);
    EXPECT_EQ(ConGameScene::eventStr, "");
    game.Advance(0.2);
    EXPECT_EQ(ConGameScene::eventStr, "Play") << "5.5 s after the transition";
}

TEST_F(StageMenuTest, OtherStagesPlayAtOnceAndTheRodsComeDown) {
    Open("Chapter 05 2");
    game.Step();
    EXPECT_EQ(ConGameScene::eventStr, "Play");
    EXPECT_EQ(game.GetWorld().Find("Canvas Title/Stage Title"), nullptr) << "no title card";
    EXPECT_EQ(Mask(), 0) << "input stays closed until the stage's Play animation ends";
}

TEST_F(StageMenuTest, TheLeverPausesAndResumesKeepingAFrozenTutorialStep) {
    Open("Chapter 05 2");
    game.Step();
    ConGameSceneMenu::eventStr = "ControlRaycaster(1100)";  // the ball is rolling
    game.Step();
    menu->TouchSetStop();
    // The open mask is put aside before input is closed: 1056 is the 32 + 1024 of code "1100",
    // while the camera's own mask drops to 0.
    EXPECT_EQ(ConGameSceneMenu::mainCameraEventMask, 1056);
    EXPECT_EQ(Mask(), 0);
    EXPECT_EQ(ConGameScene::eventStr, "Stop");
    EXPECT_EQ(game.GetWorld().time.timeScale, 0);
    game.Advance(0.5);
    EXPECT_NEAR(game.Get("Canvas Menu/Panel Menu").transform.LocalPosition().y, 0, 1)
        << "the pause panel plays at time scale 0";

    // A tutorial step holds the game at this tiny scale. Stopping must leave it alone, because a
    // scale of 0 would lose the value to go back to.
    game.GetWorld().time.timeScale = 0.0001f;
    menu->TouchSetStop();
    EXPECT_EQ(game.GetWorld().time.timeScale, 0.0001f);
    menu->TouchSetPlay();
    EXPECT_EQ(ConGameScene::eventStr, "Play");
}

// Presses each button of the pause panel and reads the request it leaves behind, without letting
// the loader act on it.
TEST_F(StageMenuTest, PauseButtonsRequestTheirScenesWithTimeRunning) {
    struct Case {
        const char* button;
        std::vector<std::string> request;
        std::string location;
    };
    // A request lists the two scenes to load and then the two to unload. "Restart" names the same
    // pair on both sides, so the stage and its menu are unloaded and loaded afresh.
    const std::vector<Case> cases = {
        {"Restart", {kMenuScene, "Chapter 03 2", kMenuScene, "Chapter 03 2"}, "Chapter 03 2"},
        {"Level", {"Chapter 03", "3 Chapter", kMenuScene, "Chapter 03 2"}, "Chapter 03"},
        {"Chapter", {"2 Menu", "", kMenuScene, "Chapter 03 2"}, "2 Menu"},
    };
    Open("Chapter 03 2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Set again for each case, because the button before has moved the location on and left
        // time running.
        CellLib::touchMenuButton = "Chapter 03 2";
        CellLib::switchScene = false;
        game.GetWorld().time.timeScale = 0;
        menu->TouchButton(c.button);
        EXPECT_EQ(game.GetWorld().time.timeScale, 1);
        EXPECT_TRUE(CellLib::switchScene);
        CellLib::switchScene = false;  // keep the loader from carrying it out
        EXPECT_EQ((std::vector<std::string>{CellLib::loadSceneName_A, CellLib::loadSceneName_B,
                                            CellLib::unLoadSceneName_A, CellLib::unLoadSceneName_B}),
                  c.request);
        EXPECT_EQ(CellLib::touchMenuButton, c.location);
    }
    CellLib::switchScene = false;
    // A name the menu does not know must leave the request flag as it was.
    menu->TouchButton("Nothing");
    EXPECT_FALSE(CellLib::switchScene);
}

TEST_F(StageMenuTest, TheSoundButtonSwitchesSoundEffectsBackAndForth) {
    Open("Chapter 03 2");
    auto* image = game.Get("Canvas Menu/Panel Menu/Music").GetComponent<engine::Image>();
    EXPECT_EQ(image->sprite, menu->musicOpen);
    menu->TouchButton("Music");
    EXPECT_FALSE(store().GetBool(save::kSoundEffect));
    EXPECT_EQ(image->sprite, menu->musicClose);
    menu->TouchButton("Music");
    EXPECT_TRUE(store().GetBool(save::kSoundEffect));
    EXPECT_EQ(image->sprite, menu->musicOpen);
}

// Winning a chapter's last stage leads to the next chapter's level list and moves the main menu
// along with it; other wins stay in the chapter.
TEST(StageMenuSuccessNext, CrossesChapterBoundaries) {
    struct Case {
        const char* stage;
        std::string loadA;
        std::string location;
        float menuTarget;  // 0: unchanged
    };
    // The menu target is -1000 times the number of the new chapter: after "Chapter 01 5" it is
    // -2000, after "Chapter 09 5" it is -10000. Within a chapter it is not written, and after
    // "Chapter 12 5" there is nothing left to load.
    const std::vector<Case> cases = {
        {"Chapter 01 5", "Chapter 02", "Chapter 02", -2000},
        {"Chapter 09 5", "Chapter 10", "Chapter 10", -10000},
        {"Chapter 04 3", "Chapter 04", "Chapter 04", 0},
        {"Chapter 12 5", "", "Chapter 12 5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        // A new harness for each case, so no saved value or loaded scene of one stage reaches the
        // next.
        engine::Harness game(StageMenuTest::Options());
        game.GetWorld().RegisterScene(c.stage, [](engine::Scene& s) { s.CreateObject("Stand-in"); });
        game.Load(c.stage);
        game.Load(kMenuScene);
        game.Step(2);
        CellLib::touchMenuButton = c.stage;
        CellLib::loadSceneName_A.clear();
        CellLib::switchScene = false;
        auto* m = game.GetWorld().FindObjectsOfType<ConGameSceneMenu>().front();
        // Zeroed first, so that a 0 afterwards means the button did not write it.
        game.GetWorld().Service<engine::SaveStore>()->SetVector3(save::kMenuTargetPos, {});
        m->TouchButton("SuccessNext");
        EXPECT_EQ(CellLib::loadSceneName_A, c.loadA);
        // An empty scene name stands for no request, so the flag must then stay down.
        EXPECT_EQ(CellLib::switchScene, !c.loadA.empty());
        EXPECT_EQ(CellLib::touchMenuButton, c.location);
        EXPECT_EQ(game.GetWorld().Service<engine::SaveStore>()->GetVector3(save::kMenuTargetPos).x,
                  c.menuTarget);
        CellLib::switchScene = false;
    }
}

TEST_F(StageMenuTest, ABetaBuildEndsAtChapterSixWithANoticeAndGoesHome) {
    Open("Chapter 06 5");
    // Written after Open and with no frame in between, so the menu has to read the version when
    // the button is pressed or later.
    store().SetString(save::kVersion, "Beta 1.0");
    CellLib::touchMenuButton = "Chapter 06 5";
    menu->TouchButton("SuccessNext");
    // No change of scene is asked for yet, although the menu target already stands at chapter 7,
    // -1000 times 7.
    EXPECT_FALSE(CellLib::switchScene);
    EXPECT_EQ(store().GetVector3(save::kMenuTargetPos).x, -7000) << "the menu still points at chapter 7";
    CellLib::loadSceneName_A.clear();
    game.Advance(3.9);  // the waits of 3 s and 1 s run alongside the 1 s fades
    EXPECT_TRUE(game.Get("Canvas Title/Beta UI").ActiveSelf());
    EXPECT_EQ(CellLib::loadSceneName_A, "");
    // Brings the time to 4.1 s, just past the two waits of 3 s and 1 s; at 3.9 s the request was
    // still empty.
    game.Advance(0.2);
    EXPECT_EQ(CellLib::loadSceneName_A, "2 Menu") << "the request is on its way through the loader";
    EXPECT_EQ(CellLib::touchMenuButton, "2 Menu");
}

TEST_F(StageMenuTest, AdsAreShownOnlyWhenSwitchedOnAndNeverOnTheEarlyStages) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must be taken out again before the test returns;
    // the last line does that.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // Presses the button once and reports whether an ad was asked for, told by exactly one "not
    // ready" line in the log. Clearing the lines first keeps the calls apart, and dropping the
    // request flag keeps the loader from leaving the stage.
    const auto asked = [&](const char* stage, const char* ads) {
        lines.clear();
        store().SetString(save::kAdsSwitch, ads);
        CellLib::touchMenuButton = stage;
        menu->TouchButton("SuccessRestart");
        CellLib::switchScene = false;
        return std::count(lines.begin(), lines.end(), "Interstitial is not ready yet") == 1;
    };
    Open("Chapter 05 3");
    EXPECT_TRUE(asked("Chapter 05 3", "true")) << "no ad loaded yet: logged, and the scene change goes on";
    EXPECT_FALSE(asked("Chapter 05 3", "false"));
    EXPECT_FALSE(asked("Chapter 02 1", "true"));
    EXPECT_FALSE(asked("Chapter 04 2", "true"));
    // This stage comes before the two refused above and is still asked for, so the exemption is
    // not a plain cut-off by stage order.
    EXPECT_TRUE(asked("Chapter 01 5", "true"));
    engine::Log::SetSink({});
}

// The full seal needs exactly as many fragments as the stage holds; too few and too many both give
// the incomplete one. The story entry then rises from 0 to 2, but an entry that is already 1 is
// kept.
TEST_F(StageMenuTest, FragmentsDecideTheSealAndTheStoryProgress) {
    struct Case {
        const char* stage;
        int collected;
        int before;
        const char* seal;
        int after;
    };
    const std::vector<Case> cases = {
        {"Chapter 02 5", 0, 0, "印章_缺", 0},  // one placed, none collected
        {"Chapter 02 5", 2, 0, "印章_缺", 0},  // more than placed
        {"Chapter 03 5", 2, 0, "印章_全", 2},
        {"Chapter 03 5", 2, 1, "印章_全", 1},  // already shown in the level list
    };
    Open("Chapter 02 5");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " with " + std::to_string(c.collected));
        CellLib::touchMenuButton = c.stage;
        CellLib::tmpGetDebrisQuantity = c.collected;
        // Stage numbers count from 1 with five stages to a chapter, while the story list counts
        // from 0: "Chapter 02 5" is stage 10 and index 9. The list has 60 entries for twelve
        // chapters.
        const int index = CellLib::StageNumber(c.stage) - 1;
        auto story = std::vector<int>(60, 0);
        story[static_cast<std::size_t>(index)] = c.before;
        store().SetIntArray(save::kSaveStory, story);
        // Raised before each run so that the check below can tell that a success on this stage
        // lowered it, whether or not the fragment was collected.
        store().SetBool("teaching_Game[2-5]", true);
        menu->RunSuccess();
        EXPECT_EQ(SealSprite(), c.seal);
        EXPECT_EQ(store().GetIntArray(save::kSaveStory)[static_cast<std::size_t>(index)], c.after);
        if (std::string(c.stage) == "Chapter 02 5") {
            EXPECT_FALSE(store().GetBool("teaching_Game[2-5]"));
        }
    }
    // The success that brings the collected stages to 50 switches ads off.
    auto story = std::vector<int>(60, 0);
    // Fills the indexes 0 to 48, which makes 49 collected stages. Index 50 is still 0, so the
    // success below adds the fiftieth and does not count a stage twice.
    for (int i = 0; i < 49; ++i) story[static_cast<std::size_t>(i)] = 1;
    store().SetIntArray(save::kSaveStory, story);
    store().SetString(save::kAdsSwitch, "true");
    CellLib::touchMenuButton = "Chapter 11 1";  // index 50, one fragment
    CellLib::tmpGetDebrisQuantity = 1;
    menu->RunSuccess();
    EXPECT_EQ(store().GetString(save::kAdsSwitch), "false");
}

TEST_F(StageMenuTest, TheSuccessBackgroundFollowsTheChapter) {
    Open("Chapter 01 3");
    menu->successCanvas->SetActive(true);
    auto* background = game.Get("Canvas Success/Background").GetComponent<engine::Image>();
    for (const auto& [stage, bright] : std::vector<std::pair<const char*, bool>>{{"Chapter 01 3", true},
                                                                                 {"Chapter 08 2", false},
                                                                                 {"Chapter 08 5", true},
                                                                                 {"Chapter 04 4", false}}) {
        std::set<std::string> seen;
        // The background is one of two pictures for a chapter, and it can differ from run to run.
        // Twenty runs collect both: if the two are equally likely, the chance of missing one is
        // about 1 in 500,000.
        for (int i = 0; i < 20; ++i) {
            CellLib::touchMenuButton = stage;
            menu->RunSuccess();
            seen.insert(background->sprite.Name());
        }
        // Equality of the sets checks both ways: no picture of the other pair appears, and neither
        // of its own pair is left out.
        const std::set<std::string> expected = bright ? std::set<std::string>{"成功背景3", "成功背景4"}
                                                      : std::set<std::string>{"成功背景1", "成功背景2"};
        EXPECT_EQ(seen, expected) << stage;
    }
}

TEST_F(StageMenuTest, TheSealEndShowsTheButtonsOrAfterTheLastStageTheEnding) {
    Open("Chapter 03 2");
    ConGameSceneMenu::eventStr = "Success";
    game.Step();
    EXPECT_EQ(ConGameSceneMenu::eventStr, "");
    EXPECT_TRUE(game.Get("Canvas Success").ActiveSelf());
    // The buttons must still be hidden when the seal begins, or the wait below would succeed at
    // once and prove nothing.
    EXPECT_FALSE(game.Get("Canvas Success/Seal").transform.Parent()->GetChild(2)->GetObject().ActiveSelf());
    EXPECT_TRUE(
        game.RunUntil([&] { return game.GetWorld().Find("Canvas Success/SuccessNext") != nullptr; }, 3.0))
        << "the seal's end shows the follow-up buttons";
}

TEST_F(StageMenuTest, AfterTheLastStageTheTitleFollowsSixtyFiveSecondsAfterTheSeal) {
    Open("Chapter 12 5");
    // Switched on by hand because EndAnimSeal is called directly here, without the "Success"
    // message that would open the canvas.
    menu->successCanvas->SetActive(true);
    menu->EndAnimSeal();
    game.Advance(3.1);
    EXPECT_NE(game.GetWorld().Find("Canvas Success/ImageEndGame"), nullptr);
    // Cleared so that a name found later can only come from the request under test.
    CellLib::loadSceneName_A.clear();
    // Brings the time to 64.9 s after the seal, just before the request is due; the next 0.2 s
    // carry it past 65 s.
    game.Advance(61.8);
    EXPECT_EQ(CellLib::loadSceneName_A, "");
    game.Advance(0.2);
    EXPECT_EQ(CellLib::loadSceneName_A, "1 Logo");
    EXPECT_EQ(CellLib::unLoadSceneName_B, "Chapter 12 5");
    EXPECT_EQ(CellLib::touchMenuButton, "1 Logo");
}

// WCAG contrast of two opaque colours.
double Contrast(engine::Color a, engine::Color b) {
    // Relative luminance: each channel is first taken out of the sRGB curve, which is a straight
    // line near black and a power above it, and the three are then weighted by how bright they
    // look.
    const auto lum = [](engine::Color c) {
        const auto lin = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double la = lum(a), lb = lum(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black against
    // white gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Blends a colour onto an opaque one and returns an opaque result. Black at alpha 0.25 over white
// leaves 0.75 in each channel.
engine::Color Over(engine::Color top, float alpha, engine::Color below) {
    return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
            top.b * alpha + below.b * (1 - alpha), 1};
}

TEST_F(StageMenuTest, EverySuccessTextReadsAgainstItsFrameAtEveryMomentOfTheAnimation) {
    Open("Chapter 03 2");
    ConGameSceneMenu::eventStr = "Success";
    const engine::Color washi{0xef / 255.0f, 0xe6 / 255.0f, 0xd2 / 255.0f, 1};  // the button plate's paper
    // Starts above the highest possible contrast of 21, so the first label measured replaces it.
    double worst = 100;
    int seen = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        game.Step();
        engine::Object* canvas = game.GetWorld().Find("Canvas Success");
        if (!canvas) continue;
        for (auto* text : game.GetWorld().FindObjectsOfType<engine::Text>()) {
            engine::Object& label = text->GetObject();
            // Only labels that are on screen and belong to the success canvas count; texts
            // elsewhere in the menu have other frames.
            if (!label.ActiveInHierarchy() || !label.transform.IsChildOf(canvas->transform)) continue;
            engine::Transform* parent = label.transform.Parent();
            auto* frameImage = parent ? parent->GetObject().GetComponent<engine::Image>() : nullptr;
            // A label whose parent has no image has no plate to be judged against and is passed
            // over.
            if (!frameImage) continue;
            const engine::Color ink = text->GetColor();
            if (ink.a <= 0) continue;
            ++seen;
            // Whatever the background, the plate as far as it is drawn, then the text on it.
            const engine::Color tint = frameImage->GetColor();
            // An image's colour multiplies its picture, so the paper is darkened by the tint
            // before it is blended.
            const engine::Color paper{washi.r * tint.r, washi.g * tint.g, washi.b * tint.b, 1};
            // The picture behind the canvas is not known here, so greys from black towards white
            // stand in for it. They matter only while the plate is partly clear: at alpha 0.5 over
            // black, the plate has half the paper's channel values.
            for (float grey = 0; grey <= 1.0f; grey += 0.05f) {
                const engine::Color behind = Over(paper, tint.a, {grey, grey, grey, 1});
                // The ink is blended with its own alpha as well. A label faded in at alpha 0.1 is
                // almost the colour behind it, with a contrast near 1, and would fail even on a
                // finished plate.
                worst = std::min(worst, Contrast(Over(ink, ink.a, behind), behind));
            }
        }
    }
    // If no label had been measured, worst would still be 100 and the check below would pass on
    // nothing.
    EXPECT_GT(seen, 0) << "the follow-up buttons' labels were shown";
    // 4.5 is the WCAG AA minimum for text of normal size.
    EXPECT_GE(worst, 4.5) << "a label is shown before its frame can carry it";
}

}  // namespace
