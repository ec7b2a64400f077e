/*
 * Tests the windows and services around the menu's carousel: the about, guide and settings panels,
 * the reset question, the pop-up, web links and the games service. A typical test opens the menu,
 * calls a touch handler with the panel object, advances time past the fade, and then reads what is
 * shown, the label texts and the save store. Panels take their contents from the store when they
 * are opened, so test data is written first. Replacements for the web opener, the log sink and the
 * games service refer to locals and are taken out again at the end.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Material.h"
#include "engine/services/GamesService.h"
#include "game/flow/ConAudio.h"
#include "tests/game/front/MenuTestWorld.h"

using namespace menu_testing;
using game::CellLib;

namespace {

constexpr const char* kAbout = "Canvas Menu/About Panel";
constexpr const char* kGuide = "Canvas Menu/Guide Panel";
constexpr const char* kSettings = "Canvas Menu/Settings Panel";

class MenuPanelsTest : public MenuTest {
protected:
    float PanelAlpha() { return menu->alphaMaterial->GetColor().a; }
    // Waits 0.3 s because a fade is finished after 0.25 s, so callers find the panel fully open.
    void OpenSettings() {
        menu->TouchSetting(&At(kSettings));
        game.Advance(0.3);
    }
    std::string LanguageShown() { return TextOf(std::string(kSettings) + "/Language Switch/Name"); }
};

TEST_F(MenuPanelsTest, AboutFirstScrollsToTheStoryCardThenOpensAtTheTopOfItsText) {
    Open();
    Centre(3);
    // Card 3 is centred, so this touch only brings the story card to the middle; the panel needs a
    // second touch once x is 0.
    menu->TouchAbout(&At(kAbout));
    game.Step();
    EXPECT_FALSE(Shown(kAbout)) << "only scrolls";
    game.Advance(0.6);
    EXPECT_NEAR(SliderX(), 0, 0.01);

    engine::Object& content = At(std::string(kAbout) + "/Scroll View/Viewport/Content");
    content.transform.SetLocalPosition({0, 400, 0});  // left scrolled down last time
    menu->TouchAbout(&At(kAbout));
    EXPECT_TRUE(Shown(kAbout));
    EXPECT_EQ(content.transform.LocalPosition().y, 0) << "the text starts at its beginning";
    EXPECT_FALSE(TouchesOn()) << "no touches while it fades";
    // Well inside the fade: a value between 0.2 and 0.8 shows that it is gradual.
    game.Advance(0.1);
    EXPECT_GT(PanelAlpha(), 0.2f);
    EXPECT_LT(PanelAlpha(), 0.8f);
    game.Advance(0.15);
    EXPECT_FLOAT_EQ(PanelAlpha(), 1);
    EXPECT_TRUE(TouchesOn());

    menu->CloseAbout(&At(kAbout));
    EXPECT_FALSE(TouchesOn());
    game.Advance(0.25);
    EXPECT_FALSE(Shown(kAbout));
    EXPECT_FLOAT_EQ(PanelAlpha(), 0);
    EXPECT_TRUE(TouchesOn());
}

TEST_F(MenuPanelsTest, TheGuideShowsItsSecondPageOnlyWhenEveryFragmentIsCollected) {
    Open();
    struct Case {
        const char* what;
        std::vector<int> story;
        bool v2;
    };
    // Both 1 and 2 count as collected and only 0 as missing; mixed ends up with a 1 at every third
    // place and 2 elsewhere.
    std::vector<int> all(60, 1), mixed(60, 2), oneMissing(60, 1);
    for (int i = 0; i < 60; i += 3) mixed[static_cast<std::size_t>(i)] = 1;
    // The gap is in the last of the 60 places, so a check that stops early would miss it.
    oneMissing[59] = 0;
    std::vector<int> three(60, 0);
    three[0] = three[1] = three[2] = 2;
    for (const Case& c : std::vector<Case>{{"all collected", all, true},
                                           {"ones and twos", mixed, true},
                                           {"one missing", oneMissing, false},
                                           {"a fresh game", three, false}}) {
        SCOPED_TRACE(c.what);
        store().SetIntArray(game::save::kSaveStory, c.story);
        menu->TouchWizard(&At(kGuide));
        game.Advance(0.3);
        EXPECT_EQ(Shown(std::string(kGuide) + "/Wizard Group/Wizard v1"), !c.v2);
        EXPECT_EQ(Shown(std::string(kGuide) + "/Wizard Group/Wizard v2"), c.v2);
        menu->CloseWizard(&At(kGuide));
        game.Advance(0.3);
        EXPECT_FALSE(Shown(kGuide));
    }
}

TEST_F(MenuPanelsTest, TheSettingsPanelCountsFragmentsAndShowsTheAdsNoticeBelowFifty) {
    Open();
    struct Case {
        int collected;
        const char* ads;
        bool adsShown;
    };
    // The notice needs both the switch at "true" and fewer than 50 fragments: 49 shows it, 50
    // hides it, and 3 with "false" hides it too.
    for (const Case& c :
         std::vector<Case>{{49, "true", true}, {50, "true", false}, {3, "false", false}, {0, "true", true}}) {
        SCOPED_TRACE(c.collected);
        std::vector<int> story(60, 0);
        // Values alternate between 2 and 1, so the label has to count the non-zero places and not
        // add them up: for 49 the sum would be 74.
        for (int i = 0; i < c.collected; ++i) story[static_cast<std::size_t>(i)] = i % 2 ? 1 : 2;
        store().SetIntArray(game::save::kSaveStory, story);
        store().SetString(game::save::kAdsSwitch, c.ads);
        OpenSettings();
        EXPECT_EQ(Shown(std::string(kSettings) + "/Platform/Google/TenguAds"), c.adsShown);
        EXPECT_EQ(Shown(std::string(kSettings) + "/Platform/Google/TenguAdsRemove"), !c.adsShown);
        EXPECT_EQ(TextOf(std::string(kSettings) + "/Platform/Google/TenguAds/Dialog box/Text"),
                  std::to_string(c.collected) + " / 50");
        menu->CloseSetting(&At(kSettings));
        game.Advance(0.3);
    }
}

TEST_F(MenuPanelsTest, TheLanguageCyclesFourStepsBackToTheStartSavingAndRelabellingEachStep) {
    Open();
    OpenSettings();
    EXPECT_EQ(LanguageShown(), "繁體中文");
    const std::string title = std::string(kSettings) + "/Texts/Title";
    const std::string card = "Canvas Menu/Carousel/Slider/Card Chapter 01/Title";
    struct Step {
        const char* shown;
        const char* saved;
        const char* settingsTitle;
        const char* cardTitle;
    };
    // Each step starts from the language the one before left, so the order of the rows matters;
    // the fourth returns to the start.
    for (const Step& s : std::vector<Step>{{"简体中文", "ChineseSimplified", "设置", "寒山"},
                                           {"English", "English", "Settings", "Cold Mountain"},
                                           {"日本語", "Japanese", "設定", "寒山"},
                                           {"繁體中文", "ChineseTraditional", "設定", "寒山"}}) {
        SCOPED_TRACE(s.saved);
        // The argument selects the action: 1 and 0 step the language forwards and back, 2 toggles
        // music, 3 toggles sound, 4 asks about a reset, 5 cancels it and 6 confirms it.
        menu->TouchSettingLR(1);
        EXPECT_EQ(LanguageShown(), s.shown);
        EXPECT_EQ(store().GetString(game::save::kLanguage), s.saved);
        EXPECT_EQ(TextOf(title), s.settingsTitle);
        EXPECT_EQ(TextOf(card), s.cardTitle);
    }
    menu->TouchSettingLR(0);
    EXPECT_EQ(LanguageShown(), "日本語") << "back one step from the start";
    // Both titles read the same in Japanese and Traditional Chinese, so this label is what tells
    // the two apart.
    EXPECT_EQ(TextOf(std::string(kSettings) + "/Reset/Label"), "リセット");
    menu->TouchSettingLR(0);
    EXPECT_EQ(store().GetString(game::save::kLanguage), "English");

    // The next language is worked out from the name on display, so an unknown name has no
    // successor: neither the label nor the saved value changes.
    At(std::string(kSettings) + "/Language Switch/Name").GetComponent<engine::Text>()->SetText("Klingon");
    menu->TouchSettingLR(1);
    EXPECT_EQ(LanguageShown(), "Klingon") << "a name outside the four steps nowhere";
    EXPECT_EQ(store().GetString(game::save::kLanguage), "English");
}

TEST_F(MenuPanelsTest, SwitchingSoundOffIsSilentAndOnAgainIsHeard) {
    Open();
    OpenSettings();
    const int before = Sounds();
    // The new setting takes effect before the touch sound is considered, which is why switching
    // off adds no sound and switching on adds one.
    menu->TouchSettingLR(3);
    EXPECT_FALSE(store().GetBool(game::save::kSoundEffect));
    EXPECT_EQ(Sounds(), before) << "no touch sound once sound is off";
    EXPECT_TRUE(Shown(std::string(kSettings) + "/Sound Switch/Off"));
    EXPECT_FALSE(Shown(std::string(kSettings) + "/Sound Switch/On"));
    menu->TouchSettingLR(99);
    EXPECT_EQ(Sounds(), before);
    menu->TouchSettingLR(3);
    EXPECT_TRUE(store().GetBool(game::save::kSoundEffect));
    EXPECT_EQ(Sounds(), before + 1);
}

TEST_F(MenuPanelsTest, MusicOffStopsAtOnceAndOnStartsTheMenuMusicAgain) {
    Open();
    Reopen();  // come back with the loader in place: the menu starts its music
    engine::AudioSource* music = game::ConAudio::tmpMusicSource.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->ClipName(), "BGM00");
    OpenSettings();
    menu->TouchSettingLR(2);
    EXPECT_FALSE(music->IsPlaying()) << "stopped at once";
    EXPECT_FALSE(store().GetBool(game::save::kMusic));
    EXPECT_TRUE(Shown(std::string(kSettings) + "/Music Switch/Off"));
    // Two seconds give a delayed restart time to show itself.
    game.Advance(2);
    EXPECT_FALSE(music->IsPlaying());
    menu->TouchSettingLR(2);
    EXPECT_TRUE(store().GetBool(game::save::kMusic));
    EXPECT_TRUE(Shown(std::string(kSettings) + "/Music Switch/On"));
    game.Advance(1.5);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->ClipName(), "BGM00");
}

TEST_F(MenuPanelsTest, TheResetAsksFirstThenRestoresTheDefaultsKeepingTheAdsSettingAndGoesToTheTitle) {
    Open();
    // Stage 12 and English differ from the defaults 0 and ChineseTraditional, so the reset is
    // visible; the ads value has to survive it.
    store().SetInt(game::save::kSaveStage, 12);
    store().SetString(game::save::kLanguage, "English");
    store().SetString(game::save::kAdsSwitch, "false");
    OpenSettings();
    menu->TouchSettingLR(4);
    EXPECT_TRUE(Shown("Canvas Menu/Check Window"));
    menu->TouchSettingLR(5);
    EXPECT_FALSE(Shown("Canvas Menu/Check Window"));
    EXPECT_EQ(store().GetInt(game::save::kSaveStage), 12) << "cancel changes nothing";
    EXPECT_FALSE(CellLib::switchScene);

    menu->TouchSettingLR(4);
    menu->TouchSettingLR(6);
    EXPECT_EQ(store().GetInt(game::save::kSaveStage), 0);
    EXPECT_EQ(store().GetString(game::save::kLanguage), "ChineseTraditional");
    // True again, so the guided tour plays on the next visit as it does for a fresh save.
    EXPECT_TRUE(store().GetBool("teaching_MainMenu[0]"));
    EXPECT_EQ(store().GetString(game::save::kAdsSwitch), "false");
    EXPECT_EQ(Request(), (std::vector<std::string>{"1 Logo", "", "2 Menu", ""}));
    EXPECT_FALSE(TouchesOn());

    // What the player had is kept in a backup beside the store, readable with the same keys.
    engine::DeviceStore backup(game.DataDir() / "backups" / "device-1.sqlite");
    engine::SaveStore old(backup, game.DataDir() / "keys");
    old.ReceiveKeys({"yamakaze-save"});
    EXPECT_EQ(old.GetInt(game::save::kSaveStage), 12);
    EXPECT_EQ(old.GetString(game::save::kLanguage), "English");
}

TEST_F(MenuPanelsTest, ThePopUpWindowOpensAndCloses) {
    Open();
    // No time is advanced here: this window appears and goes at once, without a fade.
    menu->TouchAdsTengu();
    EXPECT_TRUE(Shown("Canvas Menu/Pop Window"));
    menu->CloseAdsTengu();
    EXPECT_FALSE(Shown("Canvas Menu/Pop Window"));
}

// Only http and https addresses reach the system's browser; every other one is refused and logged.
TEST_F(MenuPanelsTest, WebLinksOpenOnlyHttpAndHttpsAddresses) {
    Open();
    std::vector<std::string> asked, lines;
    // webOpener returns a reference to one shared function, so the original is copied here and put
    // back at the end. The replacement holds a reference to asked and may not be called after this
    // test.
    const game::ConMenuX::WebOpener saved = game::ConMenuX::webOpener();
    game::ConMenuX::webOpener() = [&asked](const std::string& address) {
        asked.push_back(address);
        return true;
    };
    engine::Log::SetSink([&lines](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    struct Case {
        const char* address;
        bool opens;
    };
    // The scheme is matched without regard to case and must be followed by two slashes. A space or
    // a line break in an otherwise good address gets it refused, as does empty text.
    for (const Case& c : std::vector<Case>{{"https://example.com/yamakaze", true},
                                           {"HTTP://example.org", true},
                                           {"file:///etc/passwd", false},
                                           {"javascript:alert(1)", false},
                                           {"ftp://example.org/x", false},
                                           {"https:example.org", false},
                                           {"https://exa mple.org", false},
                                           {"https://example.org/\n--flag", false},
                                           {"", false}}) {
        SCOPED_TRACE(c.address);
        asked.clear();
        lines.clear();
        menu->OpenWebLink(c.address);
        EXPECT_EQ(asked.size(), c.opens ? 1u : 0u);
        ASSERT_EQ(lines.size(), 1u) << "one log line either way";
        EXPECT_NE(lines[0].find(c.opens ? "Opening web link" : "refused"), std::string::npos) << lines[0];
        if (c.opens) {
            EXPECT_NE(lines[0].find(c.address), std::string::npos);
        }
    }
    engine::Log::SetSink({});
    game::ConMenuX::webOpener() = saved;
}

// A games service that records what the menu asks of it; sign-in completes when the test says.
class FakeGames : public engine::GamesService {
public:
    bool signedIn = false;
    int leaderboardShown = 0, achievementsShown = 0, signIns = 0;
    std::vector<std::pair<std::string, double>> reports;
    // Callback of the latest sign-in, held until Finish; another SignIn replaces it, and the
    // earlier one is then never called.
    Done pending;

    bool IsSignedIn() const override { return signedIn; }
    void SignIn(Done done) override {
        ++signIns;
        pending = std::move(done);
    }
    // A call while signed out is not counted, so a rising count proves that the screen was asked
    // for after sign-in.
    void ShowLeaderboard() override { leaderboardShown += signedIn ? 1 : 0; }
    void ShowAchievements() override { achievementsShown += signedIn ? 1 : 0; }
    void ReportProgress(const std::string& id, double percent, Done done) override {
        reports.emplace_back(id, percent);
        if (done) done(true);
    }
    // signedIn is set before the callback runs, because the callback shows the screen and that is
    // counted only when signed in. pending is emptied first, so a callback that signs in again
    // keeps its new entry. After a failure the callback still runs, with false.
    void Finish(bool success) {
        signedIn = success;
        Done done = std::move(pending);
        pending = nullptr;
        if (done) done(success);
    }
};

TEST_F(MenuPanelsTest, SignedOutTheButtonsSignInAndOpenTheirScreenOnlyOnSuccess) {
    Open();
    struct Case {
        bool leaderboard, success;
    };
    for (const Case& c : std::vector<Case>{{true, true}, {true, false}, {false, true}, {false, false}}) {
        SCOPED_TRACE(std::string(c.leaderboard ? "leaderboard" : "achievements") +
                     (c.success ? " ok" : " failed"));
        FakeGames games;
        // The world is given a pointer to this local, so it is reset to null before games goes out
        // of scope.
        game.GetWorld().SetService<engine::GamesService>(&games);
        c.leaderboard ? menu->TouchGPGS_Controller() : menu->TouchGPGS_Achievements();
        EXPECT_EQ(games.signIns, 1);
        EXPECT_EQ(games.leaderboardShown + games.achievementsShown, 0);
        games.Finish(c.success);
        EXPECT_EQ(games.leaderboardShown, c.leaderboard && c.success ? 1 : 0);
        EXPECT_EQ(games.achievementsShown, !c.leaderboard && c.success ? 1 : 0);
        // Signed in, a touch opens the screen without signing in again.
        if (c.success) {
            c.leaderboard ? menu->TouchGPGS_Controller() : menu->TouchGPGS_Achievements();
            EXPECT_EQ(games.signIns, 1);
            // One screen from the sign-in and one from this second touch make 2.
            EXPECT_EQ(games.leaderboardShown + games.achievementsShown, 2);
        }
        game.GetWorld().SetService<engine::GamesService>(nullptr);
    }
}

TEST_F(MenuPanelsTest, EveryLeaderboardTouchReportsTheFirstAchievementAtOneHundred) {
    Open();
    FakeGames games;
    game.GetWorld().SetService<engine::GamesService>(&games);
    menu->TouchGPGS_Controller();
    ASSERT_EQ(games.reports.size(), 1u) << "reported whether signed in or not";
    EXPECT_EQ(games.reports[0].first, "achievement_stage_01") << "no identifier set: the plain name";
    EXPECT_EQ(games.signIns, 1) << "the screen is still asked for";

    // The identifier is looked up at each touch under the plain name, so this value affects the
    // reports made from here on.
    game.GetWorld().Service<engine::Settings>()->Set("achievement_stage_01", "ach-first-chapter");
    menu->TouchGPGS_Controller();  // still signed out
    games.Finish(true);
    menu->TouchGPGS_Controller();  // signed in
    menu->TouchGPGS_Achievements();
    // Three touches of the leaderboard button, two signed out and one signed in, make three
    // reports; the achievements button adds none.
    ASSERT_EQ(games.reports.size(), 3u) << "the leaderboard button only";
    // Starts at 1 because report 0 was made before the identifier was set.
    for (std::size_t i = 1; i < games.reports.size(); ++i) {
        const auto& [id, percent] = games.reports[i];
        EXPECT_EQ(id, "ach-first-chapter");
        EXPECT_EQ(percent, 100.0);
    }
    game.GetWorld().SetService<engine::GamesService>(nullptr);
}

}  // namespace
