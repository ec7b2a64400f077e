/*
 * Drives the story browser, a slider of twelve chapter cards, and checks its cards, tour, swipes,
 * windows, Tengu lines and ways in and out. Most tests call Open to get past the first-visit tour,
 * change the save, call Reopen so that the browser reads it afresh, and Centre a card before
 * touching it. Some input goes through the scripted pointer, while other steps set the browser's
 * fields and call its handlers directly to reach exact cases. Leaving the browser shows up as
 * scene names in CellLib's static members, which Request gathers for comparison.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/Harness.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "game/front/ConMenuX.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/story/ConStory.h"
#include "game/story/ConStoryCG.h"
#include "game/story/RecordTenguText.h"
#include "support/GameRun.h"

using game::CellLib;
using game::ConStory;

namespace {

constexpr const char* kStory = "3 Story";
constexpr const char* kSlider = "Card Band/Slider";
constexpr const char* kCanvas = "Canvas Story";

// The real story browser in a headless game run, with a stand-in for the reader, which is its own
// scene elsewhere.
class StoryTest : public testing::Test {
protected:
    StoryTest() : game(testing_support::FreshGameRun()) {
        game.GetWorld().RegisterScene("3 Story CG", [](engine::Scene& s) { s.CreateObject("Stand-in"); });
    }

    /// The first visit on a fresh save; the tour is left to run unless `skipTour`.
    void Open(bool skipTour = true) {
        game.Load(kStory);
        game.Step(2);
        Find();
        if (skipTour) {
            // The tour's glide lasts 5 s, so 5.5 s brings the slider to rest on chapter 1, at x 0.
            game.Advance(5.5);
            // A failed ASSERT leaves only this helper; the test body carries on with the failure
            // recorded.
            ASSERT_NEAR(SliderX(), 0, 0.5);
        }
    }

    /// The browser again, as the loader brings it back: after the transition has finished.
    void Reopen() {
        // The unload gets a frame of its own before the scene is loaded again, so that Find picks
        // up the new browser. The old `story` pointer must not be used past this point.
        game.GetWorld().UnloadSceneAsync(kStory);
        game.Step();
        game.Load(kStory);
        game.Step();
        // Raised by hand in place of a real transition, and only after the new browser has had a
        // frame.
        CellLib::animOnComplete = true;
        game.Step();
        Find();
        game.Step(2);
    }

    void Find() { story = game.GetWorld().FindObjectsOfType<ConStory>().front(); }

    /// Chapter c's five entries of "save_story".
    void SetChapter(int chapter, const std::vector<int>& entries) {
        std::vector<int> s = store().GetIntArray(game::save::kSaveStory);
        // The save is one flat array with five entries to a chapter, so chapter 3 starts at index
        // 10. It is read whole and written back whole, which keeps the other chapters' entries.
        // Passing more than five entries would run into the next chapter.
        for (std::size_t i = 0; i < entries.size(); ++i)
            s[static_cast<std::size_t>((chapter - 1) * 5) + i] = entries[i];
        store().SetIntArray(game::save::kSaveStory, s);
    }

    /// The slider centred on chapter c, settled.
    void Centre(int chapter) {
        // Cards stand 160 units apart and the slider moves left to show later ones: chapter 1 is
        // at 0, chapter 7 at -960 and chapter 12 at -1760. The move takes 0.2 s, and waiting 0.3 s
        // lets it settle.
        story->tmpTargetPosX = -160.0f * static_cast<float>(chapter - 1);
        story->MoveButtonTarget(0.2f);
        game.Advance(0.3);
        ASSERT_NEAR(SliderX(), -160.0f * static_cast<float>(chapter - 1), 0.01);
    }

    float SliderX() { return game.Get(kSlider).transform.LocalPosition().x; }
    engine::Object& Card(int chapter) { return game.Get(fmt::format("{}/Chapter {:02}", kSlider, chapter)); }
    engine::Object& Part(int chapter, const std::string& path) {
        return Card(chapter).transform.Find(path)->GetObject();
    }
    /// An object of the canvas by path, shown or not.
    engine::Object& Ui(const std::string& path) {
        engine::Transform* t = game.Get(kCanvas).transform.Find(path);
        if (!t) throw std::runtime_error("no object " + path);
        return t->GetObject();
    }
    bool Shown(const std::string& path) { return Ui(path).ActiveSelf(); }
    bool TouchesOn() { return game.Get(kCanvas).GetComponent<engine::GraphicRaycaster>()->IsEnabled(); }
    engine::SaveStore& store() { return *game.GetWorld().Service<engine::SaveStore>(); }
    engine::InputScript& script() { return game.GetWorld().GetSystem<engine::InputSystem>()->Script(); }
    // Always in the same order: two scenes to load, then two to unload, with an empty string for a
    // slot that is not used.
    std::vector<std::string> Request() {
        return {CellLib::loadSceneName_A, CellLib::loadSceneName_B, CellLib::unLoadSceneName_A,
                CellLib::unLoadSceneName_B};
    }
    std::string TenguLine() { return Ui("Bubble/Text").GetComponent<engine::Text>()->GetText(); }

    engine::Harness game;
    ConStory* story = nullptr;
};

TEST_F(StoryTest, CardsShowTheCollectedFragmentsTheLinksBetweenThemAndWhetherTheChapterIsOpen) {
    Open();
    SetChapter(3, {1, 2, 1, 1, 2});  // all five
    SetChapter(4, {1, 1, 1, 1, 0});  // four
    SetChapter(5, {2, 0, 0, 0, 1});  // fragments 5 and 1 only
    Reopen();
    game.Step(2);
    struct Case {
        int chapter;
        std::vector<bool> marks;
        std::vector<bool> lit;
        bool open;
    };
    // A mark shows for an entry of 1 or 2 alike. The links form a ring: link 1 joins marks 1 and
    // 2, and link 5 joins marks 5 and 1. So four marks light links 1 to 3, and marks 1 and 5 alone
    // light link 5. A chapter opens only with all five.
    for (const Case& c : std::vector<Case>{
             {3, {true, true, true, true, true}, {true, true, true, true, true}, true},
             {4, {true, true, true, true, false}, {true, true, true, false, false}, false},
             {5, {true, false, false, false, true}, {false, false, false, false, true}, false},
             {6, {false, false, false, false, false}, {false, false, false, false, false}, false}}) {
        SCOPED_TRACE(c.chapter);
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(Part(c.chapter, fmt::format("Marks/Mark {}", k + 1)).ActiveSelf(), c.marks[k]);
            EXPECT_EQ(Part(c.chapter, fmt::format("Links/Link {}", k + 1))
                          .GetComponent<engine::Animator>()
                          ->IsInState("Lit"),
                      c.lit[k]);
        }
        EXPECT_EQ(story->storyOpen[static_cast<std::size_t>(c.chapter - 1)], c.open);
        auto* picture = Part(c.chapter, "Picture").GetComponent<engine::Animator>();
        // The state name carries the chapter number without padding, as in "Open3" or "Closed4".
        EXPECT_EQ(picture->GetCurrentStateName(), fmt::format("{}{}", c.open ? "Open" : "Closed", c.chapter));
        EXPECT_EQ(Part(c.chapter, "Picture/Seal").ActiveSelf(), !c.open);
    }
}

TEST_F(StoryTest, AFreshSaveToursFromChapterTwelveToChapterOneThenTheBrowserReopensWhereItWas) {
    Open(false);
    EXPECT_FALSE(store().GetBool("teaching_Story[0]")) << "saved false as the tour starts";
    EXPECT_TRUE(Shown("Button Left/Hint"));
    EXPECT_TRUE(Shown("Button Right/Hint"));
    // Open has already run two frames of the glide, hence the wide tolerance around chapter 12's
    // position.
    EXPECT_NEAR(SliderX(), -1760, 100) << "opens on chapter 12";
    EXPECT_TRUE(TouchesOn());
    // Looks on both sides of the 5 s mark: still moving after about 4.7 s, at rest after about 5.1
    // s.
    game.Advance(4.7);
    EXPECT_TRUE(story->dragSwitch) << "a 5 s glide";
    game.Advance(0.4);
    EXPECT_NEAR(SliderX(), 0, 0.01);
    EXPECT_FALSE(story->dragSwitch);
    // The resting position is saved, and this is what lets a later visit open on the same chapter.
    EXPECT_EQ(store().GetVector3(game::save::kMenuStoryTargetPos).x, 0);
    EXPECT_TRUE(Shown("Button Right"));
    EXPECT_FALSE(Shown("Button Left")) << "no arrow off the track";

    Centre(7);
    Reopen();
    game.Advance(0.1);
    EXPECT_NEAR(SliderX(), -960, 0.01) << "the next visit opens on the chapter last seen";
    EXPECT_FALSE(Shown("Button Left/Hint"));
    EXPECT_TRUE(Shown("Button Left"));
    EXPECT_TRUE(Shown("Button Right"));

    Centre(12);
    EXPECT_FALSE(Shown("Button Right"));
    EXPECT_TRUE(Shown("Button Left"));
}

TEST_F(StoryTest, SwipesAreClassifiedAndReleasesGoWhereTheTableSays) {
    Open();
    // A swipe is long when it covers more than 0.35 of the width. With 1080 pixels that is 378: a
    // move of exactly 378 is still "Left", one of 380 is "LeftLong", and no movement gives an
    // empty name.
    const float width = 1080;
    struct Swipe {
        float down, up;
        const char* expected;
    };
    for (const Swipe& c : std::vector<Swipe>{{500, 400, "Left"},
                                             {400, 500, "Right"},
                                             {900, 100, "LeftLong"},
                                             {100, 900, "RightLong"},
                                             {600, 600 - 0.35f * width, "Left"},
                                             {600, 600 - 0.35f * width - 2, "LeftLong"},
                                             {500, 500, ""}}) {
        SCOPED_TRACE(std::to_string(c.down) + " -> " + std::to_string(c.up));
        story->touchDownPos = c.down;
        story->touchUpPos = c.up;
        EXPECT_EQ(story->ReturnSlideDirection(c.down, c.up), c.expected);
    }

    // A release: slider at x, pointer from `down` to `up` in `held` seconds.
    struct Release {
        const char* what;
        float x, down, up, held, target, duration;
    };
    // A slow release goes to the nearest card: -230 is 1.44 cards along and returns to -160, while
    // -240 is exactly 1.5 and goes on to -320. A long flick runs to the end of the track at a
    // steady pace, 3 s for all 1760 units and so 1.5 s from -880.
    for (const Release& c : std::vector<Release>{
             {"short flick left: the next chapter", -170, 600, 500, 0.1f, -320, 0.3f},
             {"short flick right: the chapter before", -470, 500, 600, 0.1f, -320, 0.3f},
             {"long flick left from chapter 1: chapter 12 in 3 s", 0, 900, 100, 0.1f, -1760, 3.0f},
             {"long flick right from chapter 12: chapter 1 in 3 s", -1760, 100, 900, 0.1f, 0, 3.0f},
             {"long flick right from half-way: half the time", -880, 100, 900, 0.1f, 0, 1.5f},
             {"slow release short of half-way snaps back", -230, 600, 500, 1.0f, -160, 0.2f},
             {"slow release at half-way goes on", -240, 600, 500, 1.0f, -320, 0.2f},
             {"no movement snaps", -100, 500, 500, 0.1f, -160, 0.2f}}) {
        SCOPED_TRACE(c.what);
        game.Get(kSlider).transform.SetLocalPosition({c.x, 0, 15});
        // The release position is the one finger's, down below the cards.
        const auto finger = script().Press(engine::InputPoint::Screen({c.up, 300}));
        // One frame makes the scripted press current before EndDragScroll asks where the finger
        // is.
        game.Step();
        // Set after that frame, so that anything the press itself stored gives way to this case's
        // values.
        story->touchDownPos = c.down;
        // Dating the press back by `held` makes 0.1 s count as a flick and 1.0 s as a slow
        // release, without waiting.
        story->timeDown = static_cast<float>(game.GetWorld().time.time) - c.held;
        story->EndDragScroll(true);
        script().Release(finger);
        EXPECT_FLOAT_EQ(story->tmpTargetPosX, c.target);
        // Looks 0.05 s before and 0.05 s after the expected end, so the glide's length is checked
        // as well as its target.
        game.Advance(c.duration - 0.05);
        EXPECT_TRUE(story->dragSwitch) << "still moving just before the end";
        game.Advance(0.1);
        EXPECT_NEAR(SliderX(), c.target, 0.01);
        EXPECT_FALSE(story->dragSwitch);
    }
}

TEST_F(StoryTest, ARealFlickMovesOneCardAndASliderBeyondEitherEndSnapsBackAtOnce) {
    Open();
    // The drag covers 150 pixels, well under the 378 that would make it long, so it moves by one
    // card and not to the end of the track.
    script().Drag(engine::InputPoint::Screen({600, 900}), engine::InputPoint::Screen({450, 900}), 6);
    game.Step(10);
    game.Advance(0.5);
    EXPECT_NEAR(SliderX(), -160, 0.5) << "a short flick to the left shows the next chapter";
    EXPECT_TRUE(TouchesOn());

    // The track runs from 0 to -1760, and each start lies 40 units outside it. The press is dated
    // a second back so that no flick is seen, and the slider must be home in two frames where an
    // ordinary snap takes 0.2 s.
    for (const float x : {40.0f, -1800.0f}) {
        SCOPED_TRACE(x);
        game.Get(kSlider).transform.SetLocalPosition({x, 0, 15});
        story->timeDown = static_cast<float>(game.GetWorld().time.time) - 1.0f;
        story->EndDragScroll(true);
        game.Step(2);
        EXPECT_NEAR(SliderX(), x > 0 ? 0 : -1760, 0.01) << "snapped back within a frame";
        EXPECT_FALSE(story->dragSwitch);
    }
}

// The drag is reported a few pixels after the press: the slider follows the finger from there on,
// by as much as the finger moves, and does not jump to make up for where an earlier pointer was.
TEST_F(StoryTest, ASlowDragFollowsTheFingerThenSnapsToTheNearestCard) {
    Open();
    // Comes to about 0.208 units per pixel, so the 200 pixel drag is worth at most 41.7 units,
    // roughly a quarter of the 160 between cards.
    const float perPixel = 11.25f / 1080 / 0.05f;  // slider units per screen pixel
    const auto finger = script().Press(engine::InputPoint::Screen({700, 300}));
    script().MoveTo(finger, engine::InputPoint::Screen({500, 300}), 20).Hold(finger, 30);
    // Enough frames for the press and the 20 frames of movement, with the finger still held down.
    game.Step(24);
    EXPECT_TRUE(story->dragSwitch);
    // Up to 30 pixels may be lost before the drag is reported, so the slider has to lie between
    // about -35.4 and -41.7.
    EXPECT_LT(SliderX(), -(200 - 30) * perPixel) << "moved with the finger";
    EXPECT_GT(SliderX(), -200 * perPixel - 0.01f) << "no further than the finger";
    // Holding the finger still for these frames makes the release a slow one; otherwise it could
    // count as a flick and move on to the next card.
    game.Step(30);
    script().Release(finger);
    game.Advance(0.5);
    EXPECT_NEAR(SliderX(), 0, 0.01) << "a slow drag of a quarter card snaps back";
}

TEST_F(StoryTest, ClosedChaptersOfferTheLevelSelectOrSayTheyAreNotReachedYet) {
    Open();
    store().SetInt(game::save::kSaveStage, 15);  // chapters 1-3 cleared: chapter 4 reached
    Reopen();
    Centre(5);
    // The handler is called directly with the card's touch object, so the outcome does not depend
    // on where the pointer is.
    story->TouchChapterButton(&Part(5, "Touch"));
    EXPECT_TRUE(Shown("Tips Window")) << "chapter 5 is not reached with 15 stages cleared";
    EXPECT_FALSE(Shown("Turn Window"));
    // Touching a closed chapter also uses up its hint: the saved flag is cleared and the hint
    // hidden.
    EXPECT_FALSE(store().GetBool("teaching_Story[2]"));
    EXPECT_FALSE(Shown("Chapter Hint"));
    story->ChapterTipsWindowFun();
    EXPECT_FALSE(Shown("Tips Window"));

    // Chapter 4 is reached and would offer the level select, but the slider still stands on
    // chapter 5.
    story->TouchChapterButton(&Part(4, "Touch"));
    EXPECT_FALSE(Shown("Turn Window")) << "a card that is not centred does nothing";

    Centre(4);
    story->TouchChapterButton(&Part(4, "Touch"));
    EXPECT_TRUE(Shown("Turn Window"));
    story->TurnSceneWindowFun("close");
    EXPECT_FALSE(Shown("Turn Window"));
    // "close" has put the window away, so it is opened again before "turn" is chosen.
    story->TouchChapterButton(&Part(4, "Touch"));
    story->TurnSceneWindowFun("turn");
    // Both load slots are used here: the chapter's own scene and "3 Chapter" come in together as
    // the browser goes out.
    EXPECT_EQ(Request(), (std::vector<std::string>{"Chapter 04", "3 Chapter", kStory, ""}));
    EXPECT_EQ(CellLib::touchMenuButton, "Chapter 04");
    EXPECT_FALSE(TouchesOn());
    game.Advance(2.0);
    EXPECT_TRUE(game.GetWorld().IsSceneLoaded("Chapter 04"));
    EXPECT_TRUE(game.GetWorld().IsSceneLoaded("3 Chapter"));
    EXPECT_FALSE(game.GetWorld().IsSceneLoaded(kStory));
}

TEST_F(StoryTest, AnOpenChapterFadesItsCardUnrollsTheScrollAndOpensTheReader) {
    Open();
    SetChapter(2, {1, 1, 1, 1, 1});
    Reopen();
    Centre(2);
    // A real tap on the centred card's picture.
    script().Tap(engine::InputPoint::World({0, 2}));
    game.Step(3);
    // The reader takes its chapter from this static name, so it has to be set before the reader
    // scene loads. The id beside it counts from zero, so chapter 2 gives 1.
    EXPECT_EQ(game::ConStoryCG::tmpChapterName, "Chapter 02");
    EXPECT_EQ(story->tmpChapterButtonID, 1);
    EXPECT_FALSE(TouchesOn());
    EXPECT_TRUE(game.Get("Reel").ActiveSelf());
    // The steps follow one another: the card has faded by 0.6 s, the scroll is then unrolling, and
    // the reader is requested only within the second after that.
    game.Advance(0.6);
    EXPECT_FLOAT_EQ(Part(2, "Touch").GetComponent<engine::SpriteRenderer>()->color.a, 0);
    EXPECT_TRUE(game.Get("Reel").GetComponent<engine::Animator>()->IsInState("Unroll"));
    EXPECT_TRUE(CellLib::loadSceneName_A.empty()) << "the reader waits for the scroll";
    game.Advance(1.0);
    EXPECT_EQ(Request(), (std::vector<std::string>{"3 Story CG", "", kStory, ""}));
}

TEST_F(StoryTest, TheTenguSpeaksItsLinesInTurnInTheSavedLanguage) {
    Open();
    auto* lines = Ui("Bubble/Text").GetComponent<game::RecordTenguText>();
    // Each language gets three lines that differ from the others', so a line taken from the wrong
    // table would show.
    lines->text_ChineseTraditional = {"甲", "乙", "丙"};
    lines->text_ChineseSimplified = {"甲s", "乙s", "丙s"};
    lines->text_English = {"one", "two", "three"};
    lines->text_Japanese = {"一", "二", "三"};
    EXPECT_TRUE(Shown("Tengu Hint"));
    EXPECT_FALSE(Shown("Bubble"));
    store().SetString(game::save::kLanguage, "English");
    std::vector<std::string> said;
    // Four touches on three lines go once round and leave the counter at 1, the line to be said
    // next.
    for (int i = 0; i < 4; ++i) {
        story->TouchMainButton("Tengu");
        said.push_back(TenguLine());
    }
    EXPECT_EQ(said, (std::vector<std::string>{"one", "two", "three", "one"})) << "wraps after the last";
    EXPECT_TRUE(Shown("Bubble"));
    EXPECT_FALSE(Shown("Tengu Hint"));
    EXPECT_FALSE(store().GetBool("teaching_Story[1]"));
    game.Step();
    EXPECT_TRUE(game.Get(std::string(kCanvas) + "/BOOK").GetComponent<engine::Animator>()->IsInState("Talk"));

    // The unknown language moves the counter from 1 to 2 and leaves "one" in place. The Japanese
    // touch then says the third line and wraps the counter to 0, where a touch on an unknown name
    // leaves it.
    store().SetString(game::save::kLanguage, "Klingon");
    story->TouchMainButton("Tengu");
    EXPECT_EQ(TenguLine(), "one") << "an unknown language leaves the text";
    EXPECT_EQ(story->tenguTextId, 2) << "while the counter still advances";
    store().SetString(game::save::kLanguage, "Japanese");
    story->TouchMainButton("Tengu");
    EXPECT_EQ(TenguLine(), "三");
    story->TouchMainButton("Nobody");
    EXPECT_EQ(story->tenguTextId, 0);
}

TEST_F(StoryTest, TheBackButtonReturnsToTheMenuWithTouchesOff) {
    Open();
    story->TouchMainButton("MainBack");
    EXPECT_EQ(Request(), (std::vector<std::string>{"2 Menu", "", kStory, ""}));
    EXPECT_FALSE(TouchesOn());
}

// The way in: the main menu's story card brings up the real browser through the loader, which
// then takes the transition's end and opens its touches.
TEST_F(StoryTest, TheMenusStoryCardOpensTheBrowser) {
    game.Load("2 Menu");
    game.Advance(6.0);  // the menu's first-visit tour
    auto* menu = game.GetWorld().FindObjectsOfType<game::ConMenuX>().front();
    menu->tmpTargetPosX = 0;
    menu->MoveButtonTarget(0.1f, false);
    game.Advance(0.3);
    menu->TouchStoryButton();
    EXPECT_EQ(Request(), (std::vector<std::string>{kStory, "", "2 Menu", ""}));
    game.Advance(2.5);
    EXPECT_TRUE(game.GetWorld().IsSceneLoaded(kStory));
    EXPECT_FALSE(game.GetWorld().IsSceneLoaded("2 Menu"));
    // This test never calls Open, so `story` is null until the loader has brought the browser in.
    Find();
    EXPECT_TRUE(TouchesOn());
    EXPECT_FALSE(store().GetBool("teaching_Story[0]")) << "a fresh save's tour has begun";
    EXPECT_TRUE(story->dragSwitch);
    // The 5 s tour from chapter 12 is still running, so the slider cannot have come to rest at 0
    // yet.
    EXPECT_LT(SliderX(), -100);
}

}  // namespace
