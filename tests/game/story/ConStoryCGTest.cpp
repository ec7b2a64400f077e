/*
 * Drives the real story reader scene and checks which page, picture and controls it shows. Every
 * test starts with Open, which saves the language, sets the chapter name, loads the scene and
 * finds the reader; the helpers then read the live scene objects, and taps go through scripted
 * input. Switching between text and picture takes time, so the tests look once just after a tap
 * and again when the fade is over. The chapter name and the scene requests are static members of
 * ConStoryCG and CellLib, shared beyond one fixture object.
 */
#include "game/story/ConStoryCG.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/story/StoryPage.h"
#include "game/story/StoryTexts.h"
#include "support/GameRun.h"

namespace {

using game::CellLib;
using game::ConStoryCG;

constexpr const char* kView = "Canvas Story CG/Scroll View";
constexpr const char* kLanguages[] = {"ChineseTraditional", "ChineseSimplified", "English", "Japanese"};

// The real reader scene, opened as the story browser opens it: the chapter's card name set, the
// player's language saved, "3 Story" a stand-in to return to.
class StoryReaderTest : public testing::Test {
protected:
    StoryReaderTest() : game(testing_support::FreshGameRun()) {
        game.GetWorld().RegisterScene("3 Story", [](engine::Scene& s) { s.CreateObject("Stand-in"); });
        // Runs before any Open, so the key holder has been handled and a frame has passed by the
        // time a test writes the language.
        game::CellFun::KeyHolderStep(game.GetWorld(),
                                     engine::Resources::Load(game.GetWorld(), "state/save_keys_holder"));
        game.Step();
    }

    void Open(const std::string& language, int chapter) {
        game.GetWorld().Service<engine::SaveStore>()->SetString("language", language);
        // Chapter numbers are padded to two digits: 3 gives "Chapter 03" and 12 gives "Chapter
        // 12".
        ConStoryCG::tmpChapterName = (chapter < 10 ? "Chapter 0" : "Chapter ") + std::to_string(chapter);
        game.Load(game::kStoryReaderScene);
        game.Step();
        // The scene must hold a ConStoryCG by now, since front() needs a list that is not empty.
        // The reader belongs to the scene, so each Open has to fetch the pointer again.
        reader = game.GetWorld().FindObjectsOfType<ConStoryCG>().front();
    }

    engine::Object& At(const std::string& path) {
        // The world is searched first, and if that finds nothing the path is followed down from
        // the canvas. A path that gets that far must begin with "Canvas Story CG/", because that
        // many characters are cut off, and it must name an existing object.
        engine::Transform* t = game.GetWorld().Find(path) ? &game.GetWorld().Find(path)->transform : nullptr;
        if (!t)
            t = game.Get("Canvas Story CG")
                    .transform.Find(path.substr(std::string("Canvas Story CG/").size()));
        return t->GetObject();
    }
    engine::Object& Root(const char* language) { return *reader->LanguageRoot(language); }
    engine::RectTransform* Content() { return At(kView).GetComponent<engine::ScrollRect>()->content.Get(); }
    bool TouchesOn() {
        return game.Get("Main Camera").GetComponent<engine::Physics2DRaycaster>()->IsEnabled();
    }
    bool PictureTouchable() { return game.Get("Picture").GetComponent<engine::BoxCollider2D>()->IsEnabled(); }
    float TextAlpha() { return reader->alphaMaterial->GetColor().a; }
    std::string PictureSprite() {
        return game.Get("Picture").GetComponent<engine::SpriteRenderer>()->sprite.Name();
    }
    bool ControlsShown() {
        // The scroll view sets the answer and both buttons have to agree with it, so half-shown
        // controls fail here even when the caller expects false.
        const bool view = reader->scrollView.Get()->ActiveSelf();
        EXPECT_EQ(reader->buttonBackReel.Get()->ActiveSelf(), view);
        EXPECT_EQ(reader->buttonTextSwitchReel.Get()->ActiveSelf(), view);
        return view;
    }
    // A tap at a world point, through the main camera's 2D raycaster as a finger would.
    void TapWorld(engine::Vec2 at) {
        // The script plays only as frames run, so the three steps let the tap reach the reader
        // before the caller looks.
        game.GetWorld().GetSystem<engine::InputSystem>()->Script().Tap(engine::InputPoint::World(at));
        game.Step(3);
    }
    void TapButton(const engine::Handle<engine::Object>& button) {
        // Taps where the button stands in the world, so the result still depends on the raycaster:
        // with touches off, nothing happens.
        const engine::Vec3 p = button.Get()->transform.Position();
        TapWorld({p.x, p.y});
    }

    engine::Harness game;
    ConStoryCG* reader = nullptr;
};

TEST_F(StoryReaderTest, EachLanguageShowsItsOwnPageOfTheChapterAtTheTopOfTheView) {
    struct Case {
        const char* language;
        int chapter;
    };
    for (const Case& c : {Case{"English", 12}, Case{"ChineseTraditional", 1}, Case{"ChineseSimplified", 5},
                          Case{"Japanese", 8}}) {
        SCOPED_TRACE(std::string(c.language) + " chapter " + std::to_string(c.chapter));
        Open(c.language, c.chapter);
        // The button id counts from zero. Chapter 12 gives 11, which is also the child index of
        // its page under the language root.
        EXPECT_EQ(reader->tmpChapterButtonID, c.chapter - 1);
        for (const char* language : kLanguages)
            EXPECT_EQ(Root(language).ActiveSelf(), language == std::string(c.language));
        engine::Object& page = Root(c.language).transform.GetChild(c.chapter - 1)->GetObject();
        EXPECT_TRUE(page.ActiveSelf());
        for (int i = 0; i < game::kStoryChapters; ++i) {
            if (i != c.chapter - 1) {
                EXPECT_FALSE(Root(c.language).transform.GetChild(i)->GetObject().ActiveSelf()) << i;
            }
        }
        // The scroll view must scroll the page that is shown; its content is pointed at that page,
        // which sits at the origin so that reading starts at the top.
        EXPECT_EQ(Content(), page.GetComponent<engine::RectTransform>());
        EXPECT_EQ(page.transform.LocalPosition(), (engine::Vec3{0, 0, 0}));
        EXPECT_EQ(PictureSprite(), (c.chapter < 10 ? "story_cg_0" : "story_cg_") + std::to_string(c.chapter));

        // The page's words are the story file's, in the language's own face and breaking rules.
        const game::StoryTexts story =
            game::LoadStoryTexts(game::StoryTextFile(YAMAKAZE_ASSETS_DIR, c.language), c.language);
        const game::StoryChapter& expected = story.chapters[static_cast<std::size_t>(c.chapter - 1)];
        const auto* filled = page.GetComponent<game::StoryPage>();
        EXPECT_EQ(filled->title.Get()->GetText(), expected.title);
        EXPECT_EQ(filled->subtitle.Get()->GetText(), expected.subtitle);
        EXPECT_EQ(filled->body.Get()->GetText(), expected.text);
        EXPECT_EQ(engine::LanguageName(filled->body.Get()->language), std::string(c.language));

        EXPECT_TRUE(ControlsShown());
        EXPECT_FALSE(PictureTouchable());
        EXPECT_FLOAT_EQ(TextAlpha(), 1);
        // The reader goes before the next case loads another, so that the search in Open cannot
        // return this one.
        game.GetWorld().UnloadSceneAsync(game::kStoryReaderScene);
        game.Step(2);
    }
}

TEST_F(StoryReaderTest, AnUnknownLanguageLeavesEveryRootHiddenAndThePictureShown) {
    // The picture depends on the chapter alone, so it is set even when the saved language matches
    // no root.
    Open("Klingon", 3);
    for (const char* language : kLanguages) EXPECT_FALSE(Root(language).ActiveSelf()) << language;
    EXPECT_EQ(Content(), At("Canvas Story CG/Scroll View/Viewport/ChineseTraditional/Chapter 01")
                             .GetComponent<engine::RectTransform>())
        << "the view keeps the content the scene gave it";
    EXPECT_TRUE(game.Get("Picture").ActiveSelf());
    EXPECT_EQ(PictureSprite(), "story_cg_03");
}

TEST_F(StoryReaderTest, PictureModeFadesTheTextOutAndATouchOnThePictureBringsItBack) {
    Open("Japanese", 4);
    TapWorld({0, 0});  // in text mode the picture does not take touches
    EXPECT_TRUE(TouchesOn());
    EXPECT_TRUE(ControlsShown());

    TapButton(reader->buttonTextSwitchReel);
    EXPECT_FALSE(TouchesOn()) << "no touches while it fades";
    // TapButton has run three frames, so the fade is under way. An alpha between 0.4 and 1 rules
    // out both an instant switch and a much faster fade.
    EXPECT_LT(TextAlpha(), 1);
    EXPECT_GT(TextAlpha(), 0.4f);
    EXPECT_TRUE(ControlsShown()) << "the text fades out before the buttons go";
    TapButton(reader->buttonBackReel);  // ignored: touches are off
    EXPECT_TRUE(CellLib::loadSceneName_A.empty());
    game.Advance(0.2);
    // Only once the text is fully clear do the controls hide, the picture's collider come on and
    // touches open again.
    EXPECT_FLOAT_EQ(TextAlpha(), 0);
    EXPECT_FALSE(ControlsShown());
    EXPECT_TRUE(PictureTouchable());
    EXPECT_TRUE(TouchesOn());

    TapWorld({1.5f, -4});  // anywhere on the picture
    EXPECT_TRUE(ControlsShown()) << "the buttons come back at once";
    EXPECT_FALSE(PictureTouchable());
    EXPECT_FALSE(TouchesOn());
    // The way back runs in the other order: the controls are active from the start while the text,
    // rising from 0, is still under 0.6 after three frames.
    EXPECT_LT(TextAlpha(), 0.6f);
    game.Advance(0.2);
    EXPECT_FLOAT_EQ(TextAlpha(), 1);
    EXPECT_TRUE(TouchesOn());
    EXPECT_TRUE(ControlsShown());
}

TEST_F(StoryReaderTest, BackReturnsToTheBrowserWithTouchesLeftOff) {
    Open("ChineseTraditional", 2);
    CellLib::animOnComplete = true;  // the cover has lifted over the reader
    game.Step();
    EXPECT_FALSE(CellLib::animOnComplete) << "taken, so the browser does not find it raised on its way in";
    TapButton(reader->buttonBackReel);
    // The four names are two scenes to load and two to unload, and an empty string is a slot with
    // no scene. Here "3 Story" comes in and "3 Story CG" goes out.
    EXPECT_EQ((std::vector<std::string>{CellLib::loadSceneName_A, CellLib::loadSceneName_B,
                                        CellLib::unLoadSceneName_A, CellLib::unLoadSceneName_B}),
              (std::vector<std::string>{"3 Story", "", "3 Story CG", ""}));
    EXPECT_TRUE(CellLib::switchScene);
    // Touches must stay off even after a second, so that a further tap cannot start another
    // request during the change of scenes.
    game.Advance(1.0);
    EXPECT_FALSE(TouchesOn());

    reader->TouchReelButton("Elsewhere");  // an unknown name only closes touches
    EXPECT_FALSE(TouchesOn());
    EXPECT_TRUE(ControlsShown());
}

}  // namespace
