// yamakaze-look-games: the local games service's three screens (sign-in, leaderboard,
// achievements) over a scene, headless, in each of the four languages, saved as pictures.
//
//   yamakaze-look-games --out docs/look/games [--scene "Engine Sandbox"] [--width 1080 --height 1920]
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/TextLanguage.h"
#include "engine/services/LocalGamesService.h"
#include "tools/look/LookRun.h"

namespace fs = std::filesystem;

namespace {

// Two frames are stepped first so that what was just changed is drawn before the picture is taken.
// A picture that can't be saved throws, which main turns into exit code 1.
void Shot(engine::Harness& game, const fs::path& file) {
    game.Step(2);
    if (!look::SavePicture(game, file)) throw std::runtime_error("could not save " + file.string());
}

// One harness serves all four languages: the save data and progress are set up once, then each
// round of the loop switches the language and walks the same three screens. The first error ends
// the whole run; pictures saved before it stay on disk.
void Run(const std::string& scene, const fs::path& out, int width, int height) {
    engine::HarnessOptions options = look::PictureOptions(width, height);
    options.failOnError = true;  // the screens are the engine's own: an error here is a fault
    engine::Harness game(options);
    engine::World& world = game.GetWorld();
    if (scene.empty())
        world.CreateScene("Look");
    else
        game.Load(scene);
    auto* store = world.Service<engine::SaveStore>();
    auto* games = world.GetSystem<engine::LocalGamesService>();
    if (!store || !games) throw std::runtime_error("the harness has no save store or no games service");
    // The keys go in before the first value is written below.
    store->ReceiveKeys({"look"});
    // A journey under way: chapter 1 done, a few fragments of chapter 2, some progress.
    std::vector<int> story(60, 0);
    // Entries 2 and 5 become 2 and entries 0, 1, 3, 4 and 6 become 1. At five entries a chapter,
    // that fills chapter 1 (0 to 4) and begins chapter 2 (5 and 6).
    for (int i = 0; i < 7; ++i) story[static_cast<std::size_t>(i)] = i % 3 == 2 ? 2 : 1;
    store->SetIntArray("save_story", story);
    // Finished, partly done and untouched achievements all appear in one picture. The loop indexes
    // this table by achievement number, so kAchievementCount must not exceed its twelve entries.
    const double progress[] = {100, 40, 20, 0, 0, 0, 0, 0, 0, 0, 0, 100};
    for (int i = 0; i < engine::LocalGamesService::kAchievementCount; ++i) {
        games->ReportProgress(engine::LocalGamesService::AchievementName(i), progress[i], {});
    }
    fs::create_directories(out);
    for (const engine::Language language :
         {engine::Language::ChineseTraditional, engine::Language::ChineseSimplified,
          engine::Language::English, engine::Language::Japanese}) {
        // The language is stored before SignIn, so the sign-in screen opens with it already in
        // place.
        store->SetString("language", engine::LanguageName(language));
        const std::string tag = engine::LanguageName(language);
        // From the second round on, the round before has confirmed a sign-in, which has to be
        // undone for the sign-in screen to be pictured again.
        games->SignOut();
        games->SignIn({});
        Shot(game, out / fmt::format("sign_in_{}.png", tag));
        games->ConfirmSignIn();
        games->ShowLeaderboard();
        Shot(game, out / fmt::format("leaderboard_{}.png", tag));
        games->ShowAchievements();
        Shot(game, out / fmt::format("achievements_{}.png", tag));
        // The next language must not start with the achievements still open.
        games->CloseScreen();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene = "Engine Sandbox";
    std::string out = "look/games";
    int width = 1080, height = 1920;
    CLI::App cli{"Pictures of the local games service's screens, headless"};
    cli.add_option("--scene", scene, "The scene behind the screens (\"\": an empty one)");
    cli.add_option("--out", out, "Folder for the PNG files");
    cli.add_option("--width", width, "Screen width in pixels");
    cli.add_option("--height", height, "Screen height in pixels");
    CLI11_PARSE(cli, argc, argv);
    try {
        Run(scene, out, width, height);
    } catch (const std::exception& e) {
        std::cerr << "yamakaze-look-games: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
