#pragma once
// The games service that ships: a local player of our own. Signing in shows a small panel (a name,
// "Sign in" and "Cancel"); the leaderboard and achievements screens are overlays of ours in the
// world's persistent scene, above every game canvas, that take all touches while shown. Progress is
// kept in the save store, so it lasts from run to run on one data folder.
//
// Save store keys (typed values, read and written by these names):
//   "gamesAchievements"  int array of 12: the percent (0..100) of achievement_stage_01 .. _12;
//                        a report never lowers a kept value
//   "gamesPlayerName"    string: the name the player signed in with (shown on the leaderboard)
//   "save_story"         int array, read only: an element of 1 or 2 is a stage whose fragments
//                        were collected; their count is the player's leaderboard score
//   "language"           string, read only: the language the screens are written in
//                        ("ChineseTraditional" when unset)
//
// Identifiers: the settings "achievement_stage_01" .. "achievement_stage_12" and
// "leaderboard_total_score" hold the identifiers the service issued. A report names an achievement
// by its identifier or by its own name ("achievement_stage_03"); an unset identifier makes the
// client answer to the name alone, which it says once in the log.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/GamesService.h"

namespace engine {

class InputField;

class LocalGamesService final : public WorldSystem, public GamesService {
public:
    static constexpr int kAchievementCount = 12;
    static constexpr const char* kProgressKey = "gamesAchievements";
    static constexpr const char* kPlayerNameKey = "gamesPlayerName";
    static constexpr const char* kStoryKey = "save_story";
    static constexpr const char* kLanguageKey = "language";
    static constexpr const char* kLeaderboardName = "leaderboard_total_score";
    static constexpr int kOverlayOrder = 920;  // over the game's canvases and the house ad

    /// How a sign-in is answered: by the player on the panel, or at once (tests, tools).
    enum class Answer { Ask, Succeed, Fail };
    /// What is on screen.
    enum class Screen { None, SignIn, Leaderboard, Achievements };

    /// Reads a build setting by name ("" when unset).
    using SettingLookup = std::function<std::string(std::string_view name)>;

    Answer autoAnswer = Answer::Ask;

    /// Makes itself its world's GamesService (unless the world already has one).
    LocalGamesService(World& world, SettingLookup settings = {});
    ~LocalGamesService() override;

    bool IsSignedIn() const override { return signedIn_; }
    /// Signed in already: done(true) at once. Otherwise the sign-in panel opens (or the answer is
    /// given at once, by autoAnswer); every pending `done` gets the outcome.
    void SignIn(Done done) override;
    void ShowLeaderboard() override;
    void ShowAchievements() override;
    /// Keeps max(kept, percent) clamped to 0..100 and calls done(true); an identifier that names no
    /// achievement (or is empty), or a world without a save store, gets done(false).
    void ReportProgress(const std::string& achievementId, double percent, Done done) override;
    /// Forgets the sign-in (the next screen asks again).
    void SignOut();

    /// The twelve achievements' names, "achievement_stage_01" .. "achievement_stage_12".
    static std::string AchievementName(int index);
    /// The kept percent of an achievement named by identifier or name; -1 when it names none.
    int Progress(std::string_view achievementId) const;
    /// Fragments collected: the "save_story" elements that are 1 or 2.
    int TotalScore() const;

    /// What is shown and its root object (nullptr when nothing is).
    Screen Shown() const;
    Object* Overlay() const;
    /// As the panel's buttons would: sign in (with the name in the field), cancel, close a screen.
    void ConfirmSignIn();
    void CancelSignIn();
    void CloseScreen();

    /// The screens' words in one language.
    struct Texts;

private:
    const Texts& CurrentTexts() const;
    /// The achievement an identifier or a name stands for, or -1.
    int IndexOf(std::string_view id) const;
    void SayUnsetIdentifiersOnce() const;
    void Finish(bool success);
    void TakeDown();
    /// A new overlay root (canvas, raycaster, dimmed full-screen cover) and its paper panel of
    /// `height` canvas units; nullptr when the world has no scene to put it in.
    Object* BeginOverlay(const char* name, float height, Object*& panel);
    void BuildSignIn();
    void BuildLeaderboard();
    void BuildAchievements();

    World& world_;
    SettingLookup settings_;
    bool signedIn_ = false;
    std::vector<Done> pending_;
    Screen shown_ = Screen::None;
    Handle<Object> overlay_;
    Handle<InputField> nameField_;
};

}  // namespace engine
