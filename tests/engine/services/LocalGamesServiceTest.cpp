/*
 * Drives the local games service through a real engine harness: signing in, the leaderboard and
 * achievements screens, recorded progress, languages and the log line about unset identifiers. The
 * fixture builds a world with one scene, gives the save store its key names and collects log
 * lines, so a test can seed the store, call the service and then read texts from the overlay it
 * shows. Taps are played through the input system, and a full-screen button of the game's own
 * counts those that get past a screen. The store tests build their own harnesses instead, because
 * they need two runs on one data folder or a store without keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "engine/services/LocalGamesService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::LocalGamesService;
using GamesScreen = LocalGamesService::Screen;

namespace {

// Harness options that differ from the defaults only in the data folder, so two harnesses built
// from the same path share their saved data.
engine::HarnessOptions On(const std::filesystem::path& dataDir) {
    engine::HarnessOptions options;
    options.dataDir = dataDir;
    return options;
}

class LocalGamesServiceTest : public testing::Test {
protected:
    explicit LocalGamesServiceTest(engine::HarnessOptions options = {}) : game(std::move(options)) {}

    // Runs before each test body. A fatal ASSERT here keeps the body from running, so tests use
    // scene, store and games without checking for null.
    void SetUp() override {
        // The log remembers what it has already said once, and that memory outlives a fixture.
        // Without this, a line said in an earlier test of the same process would be missing here.
        engine::Log::ForgetSaid();
        // The sink writes into this fixture's lines, so it must not stay installed after the
        // fixture is gone.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        engine::World& world = game.GetWorld();
        scene = &world.CreateScene("Menu");
        store = world.Service<engine::SaveStore>();
        ASSERT_NE(store, nullptr);
        // Until it has received key names the store keeps nothing, and each report of progress
        // would be answered with false.
        store->ReceiveKeys({"test"});
        games = world.GetSystem<LocalGamesService>();
        ASSERT_NE(games, nullptr);
        ASSERT_EQ(world.Service<engine::GamesService>(), games)
            << "the world reaches it as its games service";
    }
    // Takes the sink off while lines still exists. Members are destroyed in reverse order, so
    // lines goes before game, and a line logged while the harness shuts down would otherwise be
    // added to a dead vector.
    void TearDown() override { engine::Log::SetSink({}); }

    /// A full-screen button of the game's own below the service's screens.
    int& ButtonBelow() {
        engine::Object& canvas = scene->CreateObject("Game Canvas");
        canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
        canvas.AddComponent<engine::GraphicRaycaster>();
        engine::Object& button = scene->CreateObject("Everywhere");
        button.transform.SetParent(&canvas.transform, false);
        auto& rect = button.AddComponent<engine::RectTransform>();
        // Anchors from 0 to 1 with no extra size stretch the button over the whole canvas, so a
        // tap at any pixel reaches it unless a screen above takes it.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>().onClick.AddListener([this] { ++clicksBelow; });
        // A reference to the fixture's own counter: a test keeps it and sees later taps without
        // asking again.
        return clicksBelow;
    }

    // Finds an object by its path below the overlay of the shown screen. It throws instead of
    // returning null, so a wrong path or a closed screen fails the test with a message and not
    // with a crash.
    engine::Object& OnScreen(const std::string& path) {
        engine::Object* overlay = games->Overlay();
        if (!overlay) throw std::runtime_error("no screen is shown");
        engine::Object* o =
            overlay->transform.Find(path) ? &overlay->transform.Find(path)->GetObject() : nullptr;
        if (!o) throw std::runtime_error("the screen has no " + path);
        return *o;
    }
    std::string TextOf(const std::string& path) { return OnScreen(path).GetComponent<engine::Text>()->text; }

    /// A finger's tap on the middle of an object of the shown screen, played through the input system.
    void Tap(const std::string& path) {
        TapAt(OnScreen(path).GetComponent<engine::RectTransform>()->GetScreenRect().Center());
    }
    void TapAt(engine::Vec2 pixels) {
        auto& script = game.GetWorld().GetSystem<engine::InputSystem>()->Script();
        script.Tap(engine::InputPoint::Screen(pixels));
        // Steps until the scripted tap has been played. The limit of 60 frames keeps a script that
        // never becomes idle from hanging the test; the two steps after it let the game react
        // before the caller checks.
        for (int guard = 0; !script.Idle() && guard < 60; ++guard) game.Step();
        game.Step(2);
    }
    // Counts the collected lines that contain the part, since the start of the test or the last
    // lines.clear().
    int Said(std::string_view part) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    engine::Harness game;
    engine::Scene* scene = nullptr;
    engine::SaveStore* store = nullptr;
    LocalGamesService* games = nullptr;
    std::vector<std::string> lines;
    int clicksBelow = 0;
};

// Paths below the overlay, as OnScreen takes them.
constexpr const char* kSignInPanel = "Panel/Paper/Sign In";
constexpr const char* kCancel = "Panel/Paper/Cancel";
constexpr const char* kClose = "Panel/Paper/Close";

TEST_F(LocalGamesServiceTest, SigningInOnThePanelSucceedsAndThenTheLeaderboardShowsTheFragmentsCollected) {
    store->SetIntArray("save_story", {1, 2, 0, 1, 0, 2});  // 1 and 2 are collected: 4
    int& below = ButtonBelow();
    game.Step();

    games->ShowLeaderboard();
    EXPECT_EQ(games->Shown(), GamesScreen::None) << "nothing is shown while signed out";
    // Collects each answer instead of keeping a flag, so the comparisons also catch a callback
    // that is run twice or not at all.
    std::vector<bool> outcomes;
    games->SignIn([&](bool ok) {
        outcomes.push_back(ok);
        // Opens the next screen from inside the sign-in's own answer. The leaderboard must still
        // be shown after the tap, so closing the sign-in panel must not take the new screen with
        // it.
        if (ok) games->ShowLeaderboard();
    });
    ASSERT_EQ(games->Shown(), GamesScreen::SignIn);
    EXPECT_FALSE(games->IsSignedIn()) << "signed in only when the player confirms";
    game.Step(2);
    EXPECT_EQ(TextOf("Panel/Paper/Name/Fill/Text"), "山風旅人")
        << "Traditional Chinese when no language is saved";

    Tap(kSignInPanel);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_TRUE(games->IsSignedIn());
    ASSERT_EQ(games->Shown(), GamesScreen::Leaderboard);
    EXPECT_EQ(TextOf("Panel/Paper/Row/Score"), "4");
    EXPECT_EQ(TextOf("Panel/Paper/Row/Player"), "山風旅人");
    EXPECT_EQ(below, 0) << "the tap went to the panel, not to the game below it";

    // No step follows before the check: the answer has to arrive inside the call.
    games->SignIn([&](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true})) << "signed in already: answered at once";
}

TEST_F(LocalGamesServiceTest, AFailedOrCancelledSignInStaysSignedOutAndShowsNothing) {
    // One way for a sign-in to end without success. Without a tap the service answers by itself;
    // with one the panel is shown and the named button is pressed.
    struct Case {
        const char* how;
        LocalGamesService::Answer answer;
        std::optional<std::string> tap;  // a button of the panel the player taps
    };
    const Case cases[] = {
        {"told to fail", LocalGamesService::Answer::Fail, std::nullopt},
        {"cancel tapped", LocalGamesService::Answer::Ask, kCancel},
    };
    // One counter for both cases, checked after the loop, so a tap that fell through in either of
    // them shows up.
    int& below = ButtonBelow();
    game.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        games->autoAnswer = c.answer;
        std::vector<bool> outcomes;
        games->SignIn([&](bool ok) {
            outcomes.push_back(ok);
            // Would open a screen if the sign-in were wrongly reported as successful, which the
            // check for None below would then also catch.
            if (ok) games->ShowAchievements();
        });
        if (c.tap) {
            game.Step(2);
            ASSERT_EQ(games->Shown(), GamesScreen::SignIn);
            Tap(*c.tap);
        }
        // The case told to fail has had no step so far. With this one, the check accepts an answer
        // given within SignIn or in the next frame.
        game.Step();
        EXPECT_EQ(outcomes, std::vector<bool>{false});
        EXPECT_FALSE(games->IsSignedIn());
        EXPECT_EQ(games->Shown(), GamesScreen::None);
        // Looks for the panel's object in the world itself, as Shown() alone would not reveal one
        // left behind.
        EXPECT_EQ(game.GetWorld().Find("Games Sign In"), nullptr) << "the panel is gone";
        // The refused sign-in must leave both screens closed to a direct request too.
        games->ShowAchievements();
        games->ShowLeaderboard();
        EXPECT_EQ(games->Shown(), GamesScreen::None);
    }
    EXPECT_EQ(below, 0);
}

TEST_F(LocalGamesServiceTest, TheAchievementsScreenListsTheTwelveWithTheirProgressAndATapOnCloseClosesIt) {
    store->SetString("language", "English");
    // One entry per achievement, in the order of AchievementName. The loops index this array and
    // percents up to kAchievementCount, so both must grow with it.
    const double reported[] = {100, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12.6};
    for (int i = 0; i < LocalGamesService::kAchievementCount; ++i) {
        // Reported before signing in: progress is recorded while signed out too, and an empty
        // callback is accepted.
        games->ReportProgress(LocalGamesService::AchievementName(i), reported[i], {});
    }
    int& below = ButtonBelow();
    // Answers without showing the panel, and within SignIn itself: the achievements screen is
    // expected before any step.
    games->autoAnswer = LocalGamesService::Answer::Succeed;
    games->SignIn([&](bool ok) {
        if (ok) games->ShowAchievements();
    });
    ASSERT_EQ(games->Shown(), GamesScreen::Achievements);
    game.Step(2);
    // What the rows show for the reported values: whole percents, rounded to the nearest, so 12.6
    // reads 13%.
    const char* percents[] = {"100%", "40%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "13%"};
    for (int i = 0; i < LocalGamesService::kAchievementCount; ++i) {
        const std::string row = "Panel/Paper/" + LocalGamesService::AchievementName(i);
        // Names are indexed from 0 but chapters count from 1: row 0 shows "Chapter 1", row 11
        // "Chapter 12".
        EXPECT_EQ(TextOf(row + "/Chapter"), "Chapter " + std::to_string(i + 1));
        EXPECT_EQ(TextOf(row + "/Percent"), percents[i]);
    }
    EXPECT_EQ(TextOf("Panel/Paper/Close/Fill/Label"), "Close") << "in the saved language";

    TapAt({20, 20});  // the dimmed game around the panel
    EXPECT_EQ(games->Shown(), GamesScreen::Achievements) << "a tap beside the panel does not close it";
    Tap(kClose);
    EXPECT_EQ(games->Shown(), GamesScreen::None);
    EXPECT_EQ(below, 0) << "nothing below the screen reacted to either tap";
    // The button below fills the screen, so this tap reaches it as soon as no overlay is in the
    // way. It also proves that the zero above came from the screen blocking taps and not from a
    // dead button.
    TapAt({540, 960});
    EXPECT_EQ(below, 1) << "closed, the game takes touches again";
}

TEST_F(LocalGamesServiceTest, TheScreensSpeakTheSavedLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"ChineseTraditional", "關閉"}, {"ChineseSimplified", "关闭"}, {"English", "Close"},
        {"Japanese", "閉じる"},         {"Klingon", "關閉"},  // an unknown name: the default
    };
    games->autoAnswer = LocalGamesService::Answer::Succeed;
    games->SignIn({});
    for (const auto& [language, close] : cases) {
        SCOPED_TRACE(language);
        // The language is changed while the previous leaderboard is still open. Showing it again
        // must rebuild the texts, and the new label is expected without a step.
        store->SetString("language", language);
        games->ShowLeaderboard();
        EXPECT_EQ(TextOf("Panel/Paper/Close/Fill/Label"), close);
    }
}

TEST_F(LocalGamesServiceTest, ReportedProgressIsRecordedByNameOrIdentifierAndNeverLowered) {
    // Gives stage 05 an issued identifier beside its name, so the rows below can report and read
    // it by either.
    game.Services().GetSettings().Set("achievement_stage_05", "CgkIstage05");
    struct Case {
        std::string id;
        double percent;
        bool recorded;
        const char* achievement;  // whose kept value is checked
        int kept;
    };
    // The rows run in order on one store, so later ones rest on earlier ones: stage 03 goes 40,
    // stays 40 at a report of 20, then ends at 100. A report that raises nothing still counts as
    // recorded. Refused rows check that a known achievement has stayed at 0.
    const Case cases[] = {
        {"achievement_stage_03", 40, true, "achievement_stage_03", 40},
        {"achievement_stage_03", 20, true, "achievement_stage_03", 40},    // never lowered
        {"achievement_stage_03", 250, true, "achievement_stage_03", 100},  // clamped
        {"CgkIstage05", 60, true, "achievement_stage_05", 60},             // by the issued identifier
        {"achievement_stage_05", 70, true, "CgkIstage05", 70},             // and still by name
        {"achievement_stage_01", -5, true, "achievement_stage_01", 0},
        {"", 100, false, "achievement_stage_01", 0},
        {"achievement_stage_13", 100, false, "achievement_stage_12", 0},
        {"leaderboard_total_score", 100, false, "achievement_stage_12", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " at " + std::to_string(c.percent));
        std::vector<bool> answers;
        games->ReportProgress(c.id, c.percent, [&](bool ok) { answers.push_back(ok); });
        // Exactly one answer, given before ReportProgress returns.
        EXPECT_EQ(answers, std::vector<bool>{c.recorded});
        EXPECT_EQ(games->Progress(c.achievement), c.kept);
    }
    // -1 marks an unknown achievement and differs from 0, which a known one without progress
    // gives.
    EXPECT_EQ(games->Progress("achievement_stage_13"), -1);
    // The saved array has a place for each of the twelve, though only a few were reported.
    EXPECT_EQ(store->GetIntArray("gamesAchievements").size(), 12u);
}

TEST(LocalGamesServiceStore, ProgressIsKeptForTheNextRunOnTheSameDataFolder) {
    const auto dir = std::filesystem::temp_directory_path() / "yamakaze_games_service_test";
    // Clears what an interrupted earlier run may have left, as old progress would change the
    // values checked below.
    std::filesystem::remove_all(dir);
    {
        // The block destroys the first harness before the second one opens the folder, so the
        // second can only learn the progress from what was saved there.
        engine::Harness first(On(dir));
        first.GetWorld().Service<engine::SaveStore>()->ReceiveKeys({"test"});
        auto* games = first.GetWorld().GetSystem<LocalGamesService>();
        bool recorded = false;
        games->ReportProgress("achievement_stage_02", 55, [&](bool ok) { recorded = ok; });
        EXPECT_TRUE(recorded);
    }
    {
        engine::Harness second(On(dir));
        second.GetWorld().Service<engine::SaveStore>()->ReceiveKeys({"test"});
        auto* games = second.GetWorld().GetSystem<LocalGamesService>();
        EXPECT_EQ(games->Progress("achievement_stage_02"), 55);
        EXPECT_EQ(games->Progress("achievement_stage_01"), 0);
        EXPECT_FALSE(games->IsSignedIn()) << "a new run signs in again";
    }
    std::filesystem::remove_all(dir);
}

TEST(LocalGamesServiceStore, AStoreThatKeepsNothingAnswersThatNothingWasRecorded) {
    engine::Harness game;  // no key names received: the save store keeps nothing yet
    auto* games = game.GetWorld().GetSystem<LocalGamesService>();
    std::vector<bool> answers;
    // The callback is still run, with false: a caller waiting for an answer gets one even when
    // nothing can be kept.
    games->ReportProgress("achievement_stage_01", 100, [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(LocalGamesServiceTest, UnsetIdentifiersAreSaidOnceAndNotAtAllWhenEveryOneIsSet) {
    // Goes through reporting, signing in and both screens, so whichever of them notices an unset
    // identifier gets its chance to say so.
    auto useEverything = [&] {
        games->ShowLeaderboard();
        games->ReportProgress("achievement_stage_01", 100, {});
        games->autoAnswer = LocalGamesService::Answer::Succeed;
        games->SignIn({});
        games->ShowAchievements();
        games->ShowLeaderboard();
        games->CloseScreen();
        game.Step();
    };
    // Run twice to show that the line is not repeated: the count stays 1 for both rounds together.
    useEverything();
    useEverything();
    EXPECT_EQ(Said("games service: no identifier"), 1);

    // Both resets are needed: ForgetSaid lets the log say the line again, and clearing lines drops
    // the one already counted.
    engine::Log::ForgetSaid();
    lines.clear();
    engine::Settings& settings = game.Services().GetSettings();
    for (int i = 0; i < LocalGamesService::kAchievementCount; ++i) {
        settings.Set(LocalGamesService::AchievementName(i), "id" + std::to_string(i));
    }
    settings.Set("achievement_stage_07", "");
    useEverything();
    // The semicolon is part of the match and pins the end of the list, so a further name after the
    // leaderboard would fail the test.
    EXPECT_EQ(Said("games service: no identifier set for achievement_stage_07, leaderboard_total_score;"), 1)
        << "only the unset ones are named";
    settings.Set("achievement_stage_07", "id7");
    settings.Set("leaderboard_total_score", "board");
    engine::Log::ForgetSaid();
    lines.clear();
    useEverything();
    EXPECT_EQ(Said("games service: no identifier"), 0);
}

}  // namespace
