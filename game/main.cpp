// The yamakaze executable: the game on the engine's frame loop.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "engine/app/App.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"
#include "game/front/ConLogoKey.h"

namespace {

// Prints the Argon2id hash string of the password on standard input (its first line), for the
// "developModeKeyHash" setting. The password itself is neither echoed nor stored.
int HashPassword() {
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) {
        std::cerr << "--hash-password: no password on standard input\n";
        return 1;
    }
    const std::string hash = game::HashDeveloperKey(password);
    password.assign(password.size(), '\0');
    if (hash.empty()) {
        std::cerr << "--hash-password: hashing failed (out of memory?)\n";
        return 1;
    }
    std::cout << hash << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::AppOptions options;
    options.scene = game::kFirstScene;
    options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    options.atlasDir = YAMAKAZE_ATLAS_DIR;  // the sprites the build cooked (--atlas overrides)
    std::string stage;
    bool hashPassword = false;
    CLI::App cli{"Yamakaze: a mountain spirit rolls through twelve landscapes"};
    engine::AddAppOptions(cli, options);
    cli.add_option("--stage", stage,
                   "Open a stage with its stage menu, as the level select would (\"Chapter 01 3\"), or a "
                   "chapter's level select (\"Chapter 01\")")
        ->check(engine::kNotEmpty);
    cli.add_flag("--hash-password", hashPassword,
                 "Read a developer password from standard input and print its hash for the "
                 "\"developModeKeyHash\" setting");
    CLI11_PARSE(cli, argc, argv);
    if (hashPassword) return HashPassword();
    game::RegisterGameTypes();
    if (!stage.empty()) {
        options.scene = game::kStageLauncherScene;
        // The stage is loaded frames later, by the loader: check it now, so that a run for a stage
        // that is not there or does not load ends with an error instead of an empty screen.
        if (!game::StageLauncher::OpensLevelSelect(stage)) options.checkScenes.push_back(stage);
    }
    return engine::App(options).Run([&](engine::World& world, engine::AssetDatabase&) {
        if (!stage.empty()) game::StageLauncher::Install(world, stage);
    });
}
