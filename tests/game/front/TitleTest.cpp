/*
 * Runs the title scene headless and checks its touches, language, music, swinging charms, start
 * button, hidden developer mode and notice about unusable save data. The fixture makes a data
 * folder, builds the harness on it, and fills `logo` once Open has loaded the scene. Most tests
 * then call ConLogo's handlers directly, advance game time, and read the outcome from scene
 * objects, the SaveStore and CellLib's static fields. Developer tests follow a fixed path: allow
 * the mode in the settings, open the title, hold for three seconds, enter the password. The save
 * notice tests build their own harness, because one of them must spoil the store before the game
 * starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/app/Harness.h"
#include "engine/app/Settings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/ConAudio.h"
#include "game/front/ConLogo.h"
#include "game/front/ConLogoKey.h"
#include "game/front/DragRigidBody2D.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "game/visuals/Visuals.h"
#include "support/GameRun.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// Other tests spell out near misses of this text by hand: another last digit, capitals, and the
// part before the space. The log and file scan looks for that part too, so a change here must be
// carried into those literals.
constexpr const char* kPassword = "kumo-no-ue 7";

// A data folder of the test's own, so that what the run leaves in it can be read afterwards.
fs::path FreshDataDir() {
    // The random number keeps runs apart, and a leftover folder that happens to have the same name
    // is emptied first, so a test never starts on old save data.
    std::random_device seed;
    const fs::path dir = fs::temp_directory_path() / ("yamakaze-title-" + std::to_string(seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Keeps what FreshGameRun sets up and replaces just the data folder, so the caller knows where the
// run writes.
engine::HarnessOptions TitleOptions(const fs::path& dataDir) {
    auto options = testing_support::FreshGameRun();
    options.dataDir = dataDir;
    return options;
}

class TitleTest : public testing::Test {
public:  // the developer-button table reads the fixture
    TitleTest() : dataDir(FreshDataDir()), game(TitleOptions(dataDir)) {}
    ~TitleTest() override {
        // The overload with an error code reports a failed removal instead of throwing, and an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(dataDir, ignored);
    }

    // The scene object that carries ConLogo exists only after the load, so `logo` is null before
    // this call. It points into the loaded scene, so a test that unloads the title must fetch it
    // again.
    void Open() {
        game.Load(kFirstScene);
        game.Step(2);
        logo = game.Get("Scripts Logo").GetComponent<ConLogo>();
    }
    engine::SaveStore& store() { return *game.GetWorld().Service<engine::SaveStore>(); }
    engine::Settings& settings() { return game.Services().GetSettings(); }
    // This is the switch for the whole canvas, which closes during transitions and after the start
    // button. StartTakesTouches reads a separate switch on the start button alone, the one
    // developer mode turns off.
    bool TouchesOpen() {
        return game.Get("Canvas Main").GetComponent<engine::GraphicRaycaster>()->IsEnabled();
    }
    bool StartTakesTouches() {
        return game.Get("Canvas Main/Button Start").GetComponent<engine::Image>()->raycastTarget;
    }
    // A missing object counts as not shown, and so does one that is active itself but sits under
    // an inactive parent.
    bool Shown(const char* path) {
        engine::Object* o = game.GetWorld().Find(path);
        return o && o->ActiveInHierarchy();
    }
    // The hash is written even when the mode is off, so a field that stays closed is due to the
    // switch and not to a missing hash.
    void AllowDevelopMode(bool on) {
        settings().Set(kDevelopModeSetting, on ? "true" : "false");
        settings().Set(kDevelopModeKeyHashSetting, HashDeveloperKey(kPassword));
    }
    // Holds the hot spot for 3 s and types `password` into the field that opens.
    void Enter(const std::string& password) {
        // 3.1 s is just past the three-second hold. A failed ASSERT returns from this helper only
        // and the calling test runs on, so callers check the result for themselves.
        logo->TouchDevelopMode();
        game.Advance(3.1);
        ASSERT_TRUE(Shown("Canvas Main/Develop Key"));
        game.Get("Canvas Main/Develop Key").GetComponent<engine::InputField>()->SetText(password);
        logo->CheckPasswordDevelop();
        game.Step(1);
    }
    void OpenDeveloperButtons() {
        AllowDevelopMode(true);
        Open();
        Enter(kPassword);
        // Also catches an early return from Enter, since the buttons cannot be showing if the
        // field never opened.
        ASSERT_TRUE(Shown("Canvas Main/Develop Buttons"));
    }

    // Must stay declared above `game`: members are initialised in the order of declaration, and
    // the harness options are built from this path.
    fs::path dataDir;
    engine::Harness game;
    ConLogo* logo = nullptr;
};

TEST_F(TitleTest, AFirstStartSetsUpTheServicesAndOpensTouchesOnItsFirstFrame) {
    game.Load(kFirstScene);
    // One step is enough to raise the flag and to take it, which is why it reads false while
    // touches are already open. The loader scene is checked later, after three steps in all.
    game.Step(1);
    EXPECT_TRUE(TouchesOpen()) << "InitTheScene has just raised animOnComplete";
    EXPECT_FALSE(CellLib::animOnComplete) << "the title took the flag";
    EXPECT_NE(game.GetWorld().Find(kKeyHolderName), nullptr);
    game.Step(2);
    EXPECT_TRUE(game.GetWorld().IsSceneLoaded(kLoaderScene)) << "the loader is loaded beside the title";
    EXPECT_EQ(store().GetString(save::kVersion), CellLib::kFirstVersion) << "defaults written";
    EXPECT_EQ(game.Get("Canvas Main/Version").GetComponent<engine::Text>()->text, CellLib::kFirstVersion);
    EXPECT_FALSE(Shown("Canvas Main/Develop Key"));
    EXPECT_FALSE(Shown("Canvas Main/Develop Buttons"));
    EXPECT_TRUE(StartTakesTouches());
}

TEST_F(TitleTest, ATitleReachedFromAnotherSceneWaitsForTheTransitionAndShowsTheSavedLanguage) {
    Open();
    game.GetWorld().UnloadSceneAsync(kFirstScene);
    game.Step(2);
    // Written while no title is loaded, so the next one has to read the language from the save as
    // it comes up.
    store().SetString(save::kLanguage, "Japanese");
    game.Load(kFirstScene);
    game.Step(5);
    EXPECT_FALSE(TouchesOpen()) << "no touches while the transition runs";
    EXPECT_EQ(game.Get("Canvas Main/Button Start/TapStart").GetComponent<engine::Text>()->text,
              "タップでスタート");
    // Set by hand in place of the transition's end. The five frames before it show that a title on
    // a second visit does not open touches by itself.
    CellLib::animOnComplete = true;
    game.Step(1);
    EXPECT_TRUE(TouchesOpen());
}

TEST_F(TitleTest, TheTitleStartsBgm00UnlessItIsPlayingAlready) {
    Open();
    game.Advance(1.0);
    engine::AudioSource* music = ConAudio::tmpMusicSource.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->ClipName(), "BGM00") << "the first start plays the title music once the loader is there";
    EXPECT_TRUE(music->IsPlaying());

    // Each row puts the music source in a known state while the title is unloaded, then loads the
    // title and tells from the playing position whether the clip was started again.
    struct Row {
        const char* playing;  // nullptr: nothing plays
        bool restarts;
    };
    for (const Row& row : {Row{"BGM00", false}, Row{"BGM03", true}, Row{nullptr, true}}) {
        SCOPED_TRACE(row.playing ? row.playing : "silence");
        game.GetWorld().UnloadSceneAsync(kFirstScene);
        game.Step(2);
        music = ConAudio::tmpMusicSource.Get();
        // Stopping first gives all rows the same silent start; the row with a null name simply
        // stays there.
        music->Stop();
        if (row.playing) {
            music->SetClip(row.playing);
            music->SetVolume(1);
            music->Play();
        }
        // Two seconds of play separate the two outcomes. Music that goes on is near 2.0 + 1.5 =
        // 3.5 s at the check, above the limit of about 3.0 s, while a restarted clip can have
        // reached 1.5 s at most, below 1.6 s.
        game.Advance(2.0);
        const float before = music->Time();
        game.Load(kFirstScene);
        game.Advance(1.5);
        EXPECT_EQ(music->ClipName(), "BGM00");
        EXPECT_TRUE(music->IsPlaying());
        if (row.restarts) {
            EXPECT_LT(music->Time(), 1.6f) << "started from the beginning";
        } else {
            EXPECT_GT(music->Time(), before + 1.0f) << "kept playing, not restarted";
        }
    }
}

TEST_F(TitleTest, AFingerSwingsAHangingCharmAndItsTasselShowsTheDrag) {
    Open();
    auto* dragger = game.Get("Main Camera").GetComponent<DragRigidBody2D>();
    engine::Object& charm = game.Get("Charm Left");
    auto* tassel = game.Get("Charm Left/Indicator").GetComponent<engine::SpriteRenderer>();
    // Colour and angle are read before the touch, as the later checks compare against the charm at
    // rest and not against fixed values.
    const engine::Color resting = tassel->GetColor();
    const float hangs = charm.transform.Rotation();
    auto& script = game.GetWorld().GetSystem<engine::InputSystem>()->Script();
    // The point lies 2.25 units below the charm's origin in the charm's own space. Converting it
    // to world space keeps the finger on the charm even when it hangs at an angle.
    const engine::Vec2 paper = charm.transform.TransformPoint({0, -2.25f, 0}).XY();
    const auto finger = script.Press(engine::InputPoint::World(paper));
    script.MoveTo(finger, engine::InputPoint::World(paper + engine::Vec2{2.0f, 0.5f}), 30);
    // The finger is still down after these steps, so the drag is still listed when it is checked.
    // Releasing it must empty the list and give the tassel its old colour back.
    game.Step(32);
    ASSERT_EQ(dragger->Drags().size(), 1u);
    EXPECT_EQ(dragger->Drags().begin()->second.draggedTransform.Get(), &charm);
    EXPECT_NE(tassel->GetColor(), resting) << "the tassel takes the drag colour";
    EXPECT_GT(std::abs(charm.transform.Rotation() - hangs), 15.0f) << "the charm swings about its string";
    script.Release(finger);
    game.Step(2);
    EXPECT_TRUE(dragger->Drags().empty());
    EXPECT_EQ(tassel->GetColor(), resting);
}

TEST_F(TitleTest, TheStartButtonClosesTouchesAndAsksForTheMenu) {
    Open();
    // No frame runs between the touch and the checks, so the request is read just as the title
    // wrote it, before the loader can act on it. The empty B names mean one scene to load and one
    // to unload.
    logo->TouchPlayButton();
    EXPECT_FALSE(TouchesOpen());
    EXPECT_EQ(CellLib::touchMenuButton, "2 Menu");
    EXPECT_TRUE(CellLib::switchScene);
    EXPECT_EQ(CellLib::loadSceneName_A, "2 Menu");
    EXPECT_EQ(CellLib::loadSceneName_B, "");
    EXPECT_EQ(CellLib::unLoadSceneName_A, "1 Logo");
    EXPECT_EQ(CellLib::unLoadSceneName_B, "");
}

TEST_F(TitleTest, DeveloperModeOffWaitsThreeSecondsAndChangesNothing) {
    AllowDevelopMode(false);
    Open();
    logo->TouchDevelopMode();
    game.Advance(3.5);
    EXPECT_FALSE(Shown("Canvas Main/Develop Key"));
    EXPECT_TRUE(StartTakesTouches());

    // This removes the stored hash together with the switch, so the second hold runs with no
    // developer settings at all.
    settings().Clear();  // unset counts as off
    logo->TouchDevelopMode();
    game.Advance(3.5);
    EXPECT_FALSE(Shown("Canvas Main/Develop Key"));
}

TEST_F(TitleTest, DeveloperModeOnOpensThePasswordFieldAfterAFullHoldOnly) {
    AllowDevelopMode(true);
    Open();
    logo->TouchDevelopMode();
    game.Advance(2.0);
    logo->CancelDevelopMode();  // let go early
    // Two seconds before letting go and two after make 4 s since the touch, past the three-second
    // mark. Had the cancel not stopped the count, the field would be open by now.
    game.Advance(2.0);
    EXPECT_FALSE(Shown("Canvas Main/Develop Key"));

    logo->TouchDevelopMode();
    // The second hold brackets the limit: closed at 2.8 s, open at 3.2 s. It also shows that the
    // count starts from zero again after a cancelled hold.
    game.Advance(2.8);
    EXPECT_FALSE(Shown("Canvas Main/Develop Key"));
    game.Advance(0.4);
    EXPECT_TRUE(Shown("Canvas Main/Develop Key"));
    EXPECT_FALSE(StartTakesTouches()) << "the start button rests while the developer mode is open";
}

TEST_F(TitleTest, AWrongPasswordDoesNothingAndTheRightOneOpensTheButtons) {
    AllowDevelopMode(true);
    Open();
    Enter("kumo-no-ue 8");
    EXPECT_TRUE(Shown("Canvas Main/Develop Key")) << "the field stays open";
    EXPECT_EQ(game.Get("Canvas Main/Develop Key").GetComponent<engine::InputField>()->text, "kumo-no-ue 8");
    EXPECT_FALSE(Shown("Canvas Main/Develop Buttons"));

    // The field is still open from the first try, so the text is replaced and checked again
    // without a new hold. This try differs from the right password in case alone, the first one in
    // its last digit.
    game.Get("Canvas Main/Develop Key").GetComponent<engine::InputField>()->SetText("KUMO-NO-UE 7");
    logo->CheckPasswordDevelop();
    EXPECT_FALSE(Shown("Canvas Main/Develop Buttons")) << "case counts";

    game.Get("Canvas Main/Develop Key").GetComponent<engine::InputField>()->SetText(kPassword);
    logo->CheckPasswordDevelop();
    game.Step(1);
    EXPECT_FALSE(Shown("Canvas Main/Develop Key"));
    EXPECT_TRUE(Shown("Canvas Main/Develop Buttons"));
    EXPECT_FALSE(StartTakesTouches());
}

TEST_F(TitleTest, WithoutAHashSettingNoPasswordOpensTheButtons) {
    Open();
    // The switch is on, here written as "1" where the other tests use "true", but no hash is
    // stored. Holding therefore opens the field, while the check behind it has nothing to compare
    // with and must refuse.
    settings().Set(kDevelopModeSetting, "1");
    logo->TouchDevelopMode();
    game.Advance(3.1);
    ASSERT_TRUE(Shown("Canvas Main/Develop Key"));
    // The empty text matters as much as the right password: an unset hash must not count as a
    // match for an empty entry.
    for (const char* attempt : {"", kPassword}) {
        game.Get("Canvas Main/Develop Key").GetComponent<engine::InputField>()->SetText(attempt);
        logo->CheckPasswordDevelop();
        EXPECT_FALSE(Shown("Canvas Main/Develop Buttons")) << '"' << attempt << '"';
    }
}

TEST_F(TitleTest, EachDeveloperButtonDoesItsOneThing) {
    struct Row {
        int id;
        // The fixture is passed in as an argument, so the checks need not capture `this`.
        std::function<void(TitleTest&)> check;
    };
    const auto stage = [](TitleTest& t) { return t.store().GetInt(save::kSaveStage); };
    const auto story = [](TitleTest& t) { return t.store().GetIntArray(save::kSaveStory); };
    // The checks rely on the marked-up save that the loop below writes before each press. Without
    // it, a button that sets the stage to 0 or the stories to 0 could pass without doing anything.
    const std::vector<Row> rows = {
        {0, [&](TitleTest& t) { EXPECT_EQ(stage(t), 0); }},
        {1, [&](TitleTest& t) { EXPECT_EQ(stage(t), 60); }},
        {2,
         [](TitleTest& t) {
             EXPECT_EQ(CellLib::version, "RTM");
             EXPECT_EQ(t.store().GetString(save::kVersion), "RTM");
         }},
        {3,
         [](TitleTest& t) {
             EXPECT_EQ(CellLib::version, "Beta");
             EXPECT_EQ(t.store().GetString(save::kVersion), "Beta");
         }},
        {4,
         [](TitleTest& t) {
             EXPECT_FALSE(t.Shown("Canvas Main/Develop Buttons"));
             EXPECT_TRUE(t.StartTakesTouches());
         }},
        {5, [&](TitleTest& t) { EXPECT_EQ(story(t), std::vector<int>(60, 2)); }},
        {6, [&](TitleTest& t) { EXPECT_EQ(story(t), std::vector<int>(60, 0)); }},
        {7,
         [&](TitleTest& t) {
             EXPECT_EQ(t.store().GetString(save::kLanguage), "ChineseTraditional");
             EXPECT_EQ(stage(t), 0);
             EXPECT_EQ(story(t), std::vector<int>(60, 0));
             EXPECT_TRUE(t.store().GetBool(save::kMusic));
             EXPECT_TRUE(t.store().GetBool(save::kSoundEffect));
             for (const char* key : save::kTrueByDefault) EXPECT_TRUE(t.store().GetBool(key)) << key;
             EXPECT_EQ(t.store().GetString(save::kAdsSwitch), "false") << "kept across the wipe";
             EXPECT_EQ(t.store().GetString(save::kVersion), CellLib::kFirstVersion);
         }},
        {8, [](TitleTest& t) { EXPECT_EQ(t.store().GetString(save::kAdsSwitch), "true"); }},
        {9, [](TitleTest& t) { EXPECT_EQ(t.store().GetString(save::kAdsSwitch), "false"); }},
    };
    OpenDeveloperButtons();
    // A save far from the defaults, so that every button's change shows.
    const auto markUp = [this] {
        // 23 is neither the 0 of button 0 nor the 60 of button 1, and a story value of 1 is
        // neither the 2 of button 5 nor the 0 of button 6.
        store().SetInt(save::kSaveStage, 23);
        store().SetIntArray(save::kSaveStory, std::vector<int>(60, 1));
        store().SetString(save::kLanguage, "Japanese");
        store().SetBool(save::kMusic, false);
        store().SetBool(save::kSoundEffect, false);
        for (const char* key : save::kTrueByDefault) store().SetBool(key, false);
        store().SetString(save::kAdsSwitch, "false");
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        markUp();
        // Button 4 hides this group, so it is shown again for each row. That also gives button 4
        // something to hide.
        logo->buttonGroupDevelop->SetActive(true);
        logo->TouchDevelopButton(row.id);
        game.Step(1);
        row.check(*this);
        // Buttons 2 and 3 change the version both in memory and in the save. Both are put back,
        // because the out-of-range check at the end expects the first version again.
        CellLib::version = CellLib::kFirstVersion;
        store().SetString(save::kVersion, CellLib::version);
    }
    // The nearest ids on either side of the valid range 0 to 9. They must leave the marked-up save
    // as it was.
    for (int outside : {-1, 10}) {
        SCOPED_TRACE(outside);
        markUp();
        logo->TouchDevelopButton(outside);
        EXPECT_EQ(stage(*this), 23);
        EXPECT_EQ(story(*this), std::vector<int>(60, 1));
        EXPECT_EQ(store().GetString(save::kLanguage), "Japanese");
        EXPECT_EQ(store().GetString(save::kAdsSwitch), "false");
        EXPECT_EQ(CellLib::version, CellLib::kFirstVersion);
    }
}

TEST_F(TitleTest, ThePasswordAppearsInNoLogLineAndNoFile) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be taken out again before this test ends.
    // A failed ASSERT in the helpers called below does not skip that, as it returns from the
    // helper alone.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    const std::string hash = HashDeveloperKey(kPassword);
    // Finding the prefix at position 0 means the text starts with it, and the prefix names the
    // hash method.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find(kPassword), std::string::npos);
    EXPECT_TRUE(VerifyDeveloperKey(hash, kPassword));
    EXPECT_FALSE(VerifyDeveloperKey(hash, "kumo-no-ue"));
    EXPECT_FALSE(VerifyDeveloperKey("not a hash", kPassword));
    // Equal passwords give different hash texts, so a stored hash can only be checked through
    // VerifyDeveloperKey, never by hashing again and comparing.
    EXPECT_NE(HashDeveloperKey(kPassword), hash) << "a fresh salt each time";

    OpenDeveloperButtons();
    Enter("kumo-no-ue 8");  // a wrong try goes through the same code
    logo->TouchDevelopButton(7);
    game.Step(2);
    // Writes pending save data out, so that the scan below reads what this run stored.
    store().Flush();
    engine::Log::SetSink({});

    for (const std::string& line : lines) EXPECT_EQ(line.find("kumo-no-ue"), std::string::npos) << line;
    int files = 0;
    // Searches the raw bytes of all regular files, at any depth, for the part that the right and
    // the wrong password share. The count keeps an empty folder from passing as a success.
    for (const auto& entry : fs::recursive_directory_iterator(dataDir)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes.find("kumo-no-ue"), std::string::npos) << entry.path();
    }
    EXPECT_GT(files, 0) << "the run wrote its save data where the scan looked";
}

}  // namespace

namespace {

// Strict comparisons let rectangles that merely touch count as apart: with a from 0 to 10 and b
// starting at 10, the test 10 < 10 fails and the result is false.
bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Save data that could not be used at start: the title says so in a small notice under the start
// button until the player starts, and not again in this run.
TEST(TitleSaveNotice, ASetAsideStoreIsToldOnTheTitleUntilThePlayerStarts) {
    const fs::path dataDir = FreshDataDir();
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the harness opens the store. A run of 'x' lacks the header of an SQLite file.
    std::ofstream(dataDir / "device.sqlite", std::ios::binary) << std::string(5000, 'x');
    // Declared outside the inner block, so it outlives the harness and its count also covers log
    // lines written while the game shuts down.
    engine::ExpectedLogError expected("could not be used");
    {
        engine::Harness game(TitleOptions(dataDir));
        game.Load(kFirstScene);
        game.Step(2);
        const auto* store = game.GetWorld().Service<engine::SaveStore>();
        ASSERT_EQ(store->Status().state, engine::SaveStatus::State::SetAside);
        // The unusable file is kept in another folder and not deleted.
        EXPECT_TRUE(fs::exists(store->Status().setAside / "device.sqlite"));

        auto* logo = game.Get("Scripts Logo").GetComponent<ConLogo>();
        engine::Object* shown = logo->SaveNoticeShown();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->name, "Set Aside");
        const auto* label = shown->GetComponent<SettingText>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(shown->GetComponent<engine::Text>()->text, label->text_ChineseTraditional)
            << "in the player's language (a fresh store's default)";
        engine::Object& notice = game.Get("Canvas Main/Save Notice");
        // Goes through all the notice's children, including those not shown in this run, so that
        // no message lacks a text in one of the four languages.
        for (int i = 0; i < notice.transform.ChildCount(); ++i) {
            const auto* texts = notice.transform.GetChild(i)->GetObject().GetComponent<SettingText>();
            ASSERT_NE(texts, nullptr);
            for (const std::string* t : {&texts->text_ChineseTraditional, &texts->text_ChineseSimplified,
                                         &texts->text_English, &texts->text_Japanese})
                EXPECT_FALSE(t->empty()) << notice.transform.GetChild(i)->GetObject().name;
        }
        EXPECT_FALSE(Overlap(
            notice.GetComponent<engine::RectTransform>()->GetScreenRect(),
            game.Get("Canvas Main/Button Start").GetComponent<engine::RectTransform>()->GetScreenRect()))
            << "the notice leaves the start button free";

        logo->TouchPlayButton();
        EXPECT_EQ(logo->SaveNoticeShown(), nullptr) << "gone once the player starts";
        game.GetWorld().UnloadSceneAsync(kFirstScene);
        game.Step(2);
        game.Load(kFirstScene);
        game.Step(2);
        // ConLogo is fetched again because the earlier pointer belonged to the unloaded scene. The
        // harness is the same, so this is a second title within one run.
        EXPECT_EQ(game.Get("Scripts Logo").GetComponent<ConLogo>()->SaveNoticeShown(), nullptr)
            << "told once per run";
    }
    EXPECT_EQ(expected.Count(), 1) << "one log line";
    fs::remove_all(dataDir);
}

// A healthy store shows no notice.
TEST(TitleSaveNotice, AHealthyStoreShowsNone) {
    engine::Harness game(testing_support::FreshGameRun());
    game.Load(kFirstScene);
    game.Step(2);
    EXPECT_EQ(game.Get("Scripts Logo").GetComponent<ConLogo>()->SaveNoticeShown(), nullptr);
}

}  // namespace
