/*
 * Drives the carousel of the main menu and checks where its slider comes to rest, which chapters
 * are open and which scene a touch requests. Card n is centred when the slider's x is -1000 * n,
 * so the track runs from 0 at the story card to -12000 at chapter 12. Some tests play scripted
 * screen input, others set the menu's fields and call its handlers directly. Either way game time
 * has to be advanced before the resting position can be compared, and saved values are written
 * before the menu is reopened.
 */
#include <cmath>

#include "engine/input/InputScript.h"
#include "tests/game/front/MenuTestWorld.h"

using namespace menu_testing;
using game::CellLib;

namespace {

constexpr float kLocked = 25.0f / 255.0f;

// The open count follows stage / 5 + 1 in whole numbers: 4 gives 1, 5 gives 2, 9 still gives 2,
// and 55 gives 12.
TEST_F(MenuTest, ChaptersOpenFiveClearedStagesApart) {
    Open();
    struct Case {
        int saveStage, open;
    };
    for (const Case& c : std::vector<Case>{{0, 1}, {4, 1}, {5, 2}, {9, 2}, {55, 12}}) {
        SCOPED_TRACE(c.saveStage);
        store().SetInt(game::save::kSaveStage, c.saveStage);
        Reopen();
        for (int chapter = 1; chapter <= 12; ++chapter) {
            SCOPED_TRACE(chapter);
            const bool open = chapter <= c.open;
            EXPECT_EQ(menu->buttonStageSwitch[static_cast<std::size_t>(chapter - 1)], open);
            EXPECT_EQ(Card(chapter).transform.Find("Lock")->GetObject().ActiveSelf(), !open);
            const engine::Color colour = Card(chapter).GetComponent<engine::Image>()->color;
            EXPECT_FLOAT_EQ(colour.r, open ? 1.0f : kLocked);
        }
    }
}

TEST_F(MenuTest, AFreshSaveToursFromChapterTwelveToChapterOneThenTheMenuReopensWhereItWas) {
    Open(false);
    EXPECT_FALSE(store().GetBool("teaching_MainMenu[0]")) << "saved false as soon as the tour starts";
    EXPECT_TRUE(Shown("Canvas Menu/Button Left/Hint"));
    EXPECT_NEAR(SliderX(), -12000, 400) << "starts at chapter 12";
    EXPECT_TRUE(game.Get("Canvas Menu/Wizard").GetComponent<engine::Animator>()->IsInState("WizardPlay"));
    game.Advance(1.0);
    // After one of the five seconds the slider must still be more than 2000 units short of its
    // goal at -1000, so a jump straight to the end would fail.
    EXPECT_LT(SliderX(), -3000) << "a 5 s glide, easing out";
    // 4.8 s have passed after this, just inside the glide; the next 0.3 s carry it over the end at
    // 5 s.
    game.Advance(3.8);
    EXPECT_TRUE(menu->dragSwitch) << "still moving";
    game.Advance(0.3);
    EXPECT_NEAR(SliderX(), -1000, 0.01);
    // The saved position and the cleared dragSwitch are checked one frame after the slider
    // arrives.
    game.Step();
    EXPECT_EQ(store().GetVector3(game::save::kMenuTargetPos).x, SliderX());
    EXPECT_FALSE(menu->dragSwitch);

    Centre(4);
    Reopen();
    EXPECT_NEAR(SliderX(), -4000, 0.01) << "later visits open on the card last centred";
    EXPECT_FALSE(Shown("Canvas Menu/Button Left/Hint"));
    EXPECT_EQ(Card(4).transform.LocalScale().x, 1.0f);
    EXPECT_EQ(Card(3).transform.LocalScale().x, 0.5f);
}

// The limit is 378 pixels: 600 to 222 is exactly that and still short, while two pixels more make
// it long. Equal positions give an empty string, meaning no swipe.
TEST_F(MenuTest, SwipesAreClassifiedByLengthAndDirection) {
    Open();
    struct Case {
        float down, up;
        const char* expected;
    };
    const float third = 0.35f * 1080;  // the screen is 1080 pixels wide
    for (const Case& c : std::vector<Case>{{500, 400, "Left"},
                                           {400, 500, "Right"},
                                           {900, 100, "LeftLong"},
                                           {100, 900, "RightLong"},
                                           {600, 600 - third, "Left"},
                                           {600, 600 - third - 2, "LeftLong"},
                                           {500, 500, ""}}) {
        SCOPED_TRACE(std::to_string(c.down) + " -> " + std::to_string(c.up));
        menu->touchDownPos = c.down;
        menu->touchUpPos = c.up;
        EXPECT_EQ(menu->ReturnSlideDirection(c.down, c.up), c.expected);
    }
}

// Real fingers on the carousel: the drag follows the finger, then the release decides.
TEST_F(MenuTest, FlicksMoveOneCardOrTheWholeTrackAndSlowDragsSnap) {
    Open();
    // Stage 60 lies past the 55 that opens chapter 12, so no locked card takes part.
    store().SetInt(game::save::kSaveStage, 60);
    Reopen();
    struct Case {
        const char* what;
        int from;
        float pixels;  // + to the right
        int frames;
        float expected;
    };
    // Time separates the kinds: 150 pixels in 6 frames move one card, in 40 frames they snap back.
    // Among the quick ones, 450 exceeds the 378-pixel limit and runs to an end of the track. The
    // slow 300-pixel drag has to carry the slider from -1000 to -1500 or beyond to reach card 2.
    const std::vector<Case> cases = {
        {"short flick left: next card", 1, -150, 6, -2000},
        {"short flick right: previous card", 3, 150, 6, -2000},
        {"long flick left: chapter 12", 2, -450, 8, -12000},
        {"long flick right: the story card", 5, 450, 8, 0},
        {"slow short drag snaps back", 1, -150, 40, -1000},
        {"slow drag past half-way snaps on", 1, -300, 40, -2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Centre(c.from);
        script().Drag(engine::InputPoint::Screen({540, 1000}),
                      engine::InputPoint::Screen({540 + c.pixels, 1000}), c.frames);
        game.Step(c.frames + 3);
        game.Advance(3.5);
        EXPECT_NEAR(SliderX(), c.expected, 0.5);
        EXPECT_FALSE(menu->dragSwitch);
        EXPECT_TRUE(TouchesOn());
    }
}

TEST_F(MenuTest, ASlowReleaseSnapsToTheNearestCardAndHalfWayGoesTowardsChapterTwelve) {
    Open();
    // -1500 is the exact middle and goes on to -2000; one unit less, -1499, returns to -1000.
    for (const auto& [x, expected] : std::vector<std::pair<float, float>>{
             {-1500, -2000}, {-1499, -1000}, {-2501, -3000}, {-2200, -2000}, {-11600, -12000}}) {
        SCOPED_TRACE(x);
        SetSliderX(x);
        menu->timeDown = static_cast<float>(game.GetWorld().time.time) - 1.0f;  // held a second
        menu->EndDragScroll(false);
        EXPECT_FLOAT_EQ(menu->tmpTargetPosX, expected);
        game.Advance(0.3);
        EXPECT_NEAR(SliderX(), expected, 0.01);
    }
}

TEST_F(MenuTest, ASliderReleasedBeyondEitherEndSpringsBackInHalfASecond) {
    Open();
    for (const auto& [x, end] : std::vector<std::pair<float, float>>{{350, 0}, {-12600, -12000}}) {
        SCOPED_TRACE(x);
        SetSliderX(x);
        menu->timeDown = static_cast<float>(game.GetWorld().time.time);  // a quick flick
        // A swipe of 800 pixels to the left counts as long and would normally run to chapter 12.
        // At x = 350 the target is 0 all the same, so being out of range outranks the swipe.
        menu->touchDownPos = 900;
        menu->touchUpPos = 100;
        menu->EndDragScroll(true);
        EXPECT_FLOAT_EQ(menu->tmpTargetPosX, end);
        game.Advance(0.45);
        EXPECT_NE(SliderX(), end);
        game.Advance(0.1);
        EXPECT_NEAR(SliderX(), end, 0.01);
    }
}

TEST_F(MenuTest, TheArrowThatWouldLeaveTheTrackIsHidden) {
    Open();
    struct Case {
        int p;
        bool left, right;
    };
    for (const Case& c : std::vector<Case>{{0, false, true}, {12, true, false}, {5, true, true}}) {
        SCOPED_TRACE(c.p);
        Centre(c.p);
        EXPECT_EQ(Shown("Canvas Menu/Button Left"), c.left);
        EXPECT_EQ(Shown("Canvas Menu/Button Right"), c.right);
    }
    Centre(1);
    menu->TouchButtonRL("Right");
    game.Advance(0.6);
    EXPECT_NEAR(SliderX(), -2000, 0.01) << "the right arrow goes towards chapter 12";
    menu->TouchButtonRL("Left");
    game.Advance(0.6);
    EXPECT_NEAR(SliderX(), -1000, 0.01);
}

TEST_F(MenuTest, ASideCardIsCentredFirstAndOpensOnTheSecondTouch) {
    Open();
    store().SetInt(game::save::kSaveStage, 5);
    Reopen();
    menu->TouchChapterButton("Chapter 02");
    EXPECT_FALSE(CellLib::switchScene) << "not centred yet";
    game.Advance(0.6);
    EXPECT_NEAR(SliderX(), -2000, 0.01);
    menu->TouchChapterButton("Chapter 02");
    EXPECT_TRUE(CellLib::switchScene);
    EXPECT_EQ(Request(), (std::vector<std::string>{"3 Chapter", "Chapter 02", "2 Menu", ""}));
    EXPECT_EQ(CellLib::touchMenuButton, "Chapter 02");
    EXPECT_FALSE(TouchesOn());
}

TEST_F(MenuTest, ALockedChapterIsNeverEntered) {
    Open();  // save_stage 0: only chapter 1 is open
    // The first touch only centres the card; the other two meet it centred, which is where an open
    // chapter would be entered.
    for (int touch = 0; touch < 3; ++touch) {
        menu->TouchChapterButton("Chapter 02");
        game.Advance(0.6);
    }
    EXPECT_NEAR(SliderX(), -2000, 0.01);
    EXPECT_FALSE(CellLib::switchScene);
    EXPECT_TRUE(CellLib::loadSceneName_A.empty());
    // A tap on the centred locked card through the screen does no more.
    script().Tap(engine::InputPoint::Screen({540, 1100}));
    game.Step(4);
    EXPECT_FALSE(CellLib::switchScene);
}

TEST_F(MenuTest, TheStoryCardAndTheBackButtonRequestTheirScenes) {
    Open();
    menu->TouchStoryButton();
    EXPECT_FALSE(CellLib::switchScene) << "first centres the story card";
    game.Advance(0.6);
    EXPECT_NEAR(SliderX(), 0, 0.01);
    menu->TouchStoryButton();
    EXPECT_EQ(Request(), (std::vector<std::string>{"3 Story", "", "2 Menu", ""}));
    EXPECT_EQ(CellLib::touchMenuButton, "3 Story");
    // The flag is static and still set by the story request, so it is cleared before the back
    // button is tried.
    CellLib::switchScene = false;
    menu->TouchBackButton();
    EXPECT_EQ(Request(), (std::vector<std::string>{"1 Logo", "", "2 Menu", ""}));
    EXPECT_EQ(CellLib::touchMenuButton, "1 Main");
}

TEST_F(MenuTest, TappingTheCentredOpenCardOnScreenOpensTheChapter) {
    Open();
    // 540 is the middle of the 1080-pixel width, where Open has left chapter 1 centred; one tap is
    // therefore enough.
    script().Tap(engine::InputPoint::Screen({540, 1100}));
    game.Step(4);
    EXPECT_EQ(Request(), (std::vector<std::string>{"3 Chapter", "Chapter 01", "2 Menu", ""}));
}

}  // namespace
