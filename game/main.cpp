// The yamakaze executable: the game on the engine's frame loop.
#include <CLI/CLI.hpp>

#include "engine/app/App.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    engine::AppOptions options;
    options.scene = game::kFirstScene;
    options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    CLI::App cli{"Yamakaze: a mountain spirit rolls through twelve landscapes"};
    engine::AddAppOptions(cli, options);
    CLI11_PARSE(cli, argc, argv);
    game::RegisterGameTypes();
    return engine::App(options).Run();
}
