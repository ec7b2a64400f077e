// The yamakaze executable: the game on the engine's frame loop.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/GameTypes.h"
#include "game/flow/ScriptHooks.h"
#include "game/flow/StageLauncher.h"
#include "game/front/ConLogoKey.h"
#include "game/platform/PlatformKeys.h"
#include "game/state/CellLib.h"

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

bool IsStageScene(const std::string& name) {
    const int chapter = game::CellLib::ChapterOf(name);
    const int stage = game::CellLib::StageOf(name);
    return name.size() == 12 && chapter >= 1 && chapter <= game::CellLib::kChapters && stage >= 1 &&
           stage <= game::CellLib::kStagesPerChapter;
}

// --stage takes a stage ("Chapter 01 3") or a chapter ("Chapter 01") whose scenes exist; anything
// else (a front scene, a stage that is not there) would open the stage menu over nothing.
std::string CheckStageName(const std::string& stage, const engine::AssetDatabase& assets) {
    std::vector<std::string> stages, chapters;
    for (const std::string& name : assets.SceneNames()) {
        if (IsStageScene(name)) stages.push_back(name);
        if (game::StageLauncher::OpensLevelSelect(name)) chapters.push_back(name);
    }
    const bool known = game::StageLauncher::OpensLevelSelect(stage)
                           ? assets.HasScene(stage)
                           : IsStageScene(stage) && assets.HasScene(stage);
    if (known) return {};
    return "--stage: no stage or chapter named \"" + stage + "\"; the stages are " +
           engine::NameList(stages) + "; the chapters are " + engine::NameList(chapters);
}

}  // namespace

int main(int argc, char** argv) {
    engine::AppOptions options;
    options.scene = game::kFirstScene;
    options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    options.atlasDir = YAMAKAZE_ATLAS_DIR;  // the sprites the build cooked (--atlas overrides)
    // An installed game reads what the build made from its own share folder, wherever it is started.
    if (const auto installed = engine::InstalledDataDir(); !installed.empty()) {
        options.assetsDir = installed / "assets";
        options.atlasDir = installed / "atlas";
        options.audioFolders = {installed / "audio"};
    }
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
    options.platform = game::GamePlatformHooks();
    options.scriptHooks = game::GameScriptHooks();
    if (!stage.empty()) {
        options.scene = game::kStageLauncherScene;
        options.programScenes = {game::kStageLauncherScene};
        options.startCheck = [stage](const engine::AssetDatabase& assets) {
            return CheckStageName(stage, assets);
        };
        // The stage is loaded frames later, by the loader: build it now, so that a run for a stage
        // that does not load ends with an error instead of an empty screen.
        if (!game::StageLauncher::OpensLevelSelect(stage)) options.checkScenes.push_back(stage);
    }
    return engine::App(options).Run([&](engine::World& world, engine::AssetDatabase&) {
        if (!stage.empty()) game::StageLauncher::Install(world, stage);
    });
}
