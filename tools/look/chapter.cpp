// yamakaze-look-chapter: opens the level select of chosen chapters headless, through the loader as
// the menus open it, with a progress that shows every look of a stage button (collected, being
// revealed, open, locked), and saves a picture of each, in each language asked for.
//
//   yamakaze-look-chapter --out /tmp/look --chapters 1,2,3 --languages English,Japanese
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/prefs/SaveStore.h"
#include "game/GameTypes.h"
#include "game/front/ConChapter.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "tools/look/LookRun.h"

namespace {

namespace fs = std::filesystem;

// One picture of chapter c's level select in `language`: stages 1-2 collected (2 revealed on this
// visit), 3 open, 4 open only in chapters before the last one asked for, 5 locked.
void Shoot(const fs::path& out, int chapter, const std::string& language, double seconds, int width,
           int height) {
    look::FreshRun();
    engine::Harness game(look::PictureOptions(width, height));
    engine::World& world = game.GetWorld();
    game::CellFun::KeyHolderStep(world, engine::Resources::Load(world, "state/save_keys_holder"));
    game::CellFun::InitTheScene(world);
    game.Step(2);
    game::CellLib::animOnComplete = false;
    engine::SaveStore& store = *world.Service<engine::SaveStore>();
    store.SetString(game::save::kLanguage, language);
    store.SetInt(game::save::kSaveStage, (chapter - 1) * 5 + 3);
    std::vector<int> story = store.GetIntArray(game::save::kSaveStory);
    story[static_cast<std::size_t>((chapter - 1) * 5)] = 1;
    story[static_cast<std::size_t>((chapter - 1) * 5 + 1)] = 2;
    store.SetIntArray(game::save::kSaveStory, story);
    const std::string backdrop = fmt::format("Chapter {:02}", chapter);
    game::CellLib::touchMenuButton = backdrop;
    game::CellFun::LoadingScene(world, backdrop, game::kLevelSelectScene, "", "");
    game.RunUntil(
        [&] {
            return world.IsSceneLoaded(game::kLevelSelectScene) && game::CellLib::loadSceneName_A.empty();
        },
        10);
    game.Advance(seconds);
    look::SavePicture(game, out / fmt::format("chapter{:02}_{}_{}x{}.png", chapter, language, width, height));
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "look";
    std::vector<int> chapters{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<std::string> languages{"ChineseTraditional"};
    double seconds = 2.5;
    int width = 1080, height = 1920;
    CLI::App cli{"Saves pictures of the level select over the chapter backdrops"};
    cli.add_option("--out", out, "Folder for the pictures");
    cli.add_option("--chapters", chapters, "Chapters 1 to 12")->delimiter(',');
    cli.add_option("--languages", languages, "ChineseTraditional, ChineseSimplified, English, Japanese")
        ->delimiter(',');
    cli.add_option("--seconds", seconds, "Seconds after the transition (the reveal ends after about 1)");
    cli.add_option("--width", width, "Screen width in pixels");
    cli.add_option("--height", height, "Screen height in pixels");
    CLI11_PARSE(cli, argc, argv);
    fs::create_directories(out);
    for (const std::string& language : languages) {
        for (int chapter : chapters) {
            if (chapter >= 1 && chapter <= 12) Shoot(out, chapter, language, seconds, width, height);
        }
    }
    return 0;
}
