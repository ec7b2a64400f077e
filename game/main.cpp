// The yamakaze executable: the game on the engine's frame loop.
#include <CLI/CLI.hpp>

#include "engine/app/App.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"

int main(int argc, char** argv) {
    engine::AppOptions options;
    options.scene = game::kFirstScene;
    options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    options.atlasDir = YAMAKAZE_ATLAS_DIR;  // the sprites the build cooked (--atlas overrides)
    std::string stage;
    CLI::App cli{"Yamakaze: a mountain spirit rolls through twelve landscapes"};
    engine::AddAppOptions(cli, options);
    cli.add_option("--stage", stage,
                   "Open a stage with its stage menu, as the level select would (\"Chapter 01 3\"), or a "
                   "chapter's level select (\"Chapter 01\")");
    CLI11_PARSE(cli, argc, argv);
    game::RegisterGameTypes();
    if (!stage.empty()) options.scene = game::kStageLauncherScene;
    return engine::App(options).Run([&](engine::World& world, engine::AssetDatabase&) {
        if (!stage.empty()) game::StageLauncher::Install(world, stage);
    });
}
