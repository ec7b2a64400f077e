// yamakaze-playthrough: plays the whole game from the title by taps on the real controls, headless,
// and checks the save data it leaves; or only writes the script for `yamakaze --script`.
//
//   yamakaze-playthrough                          # every stage there is, headless
//   yamakaze-playthrough --chapters 1 --seed 1    # chapter 1 and the way into chapter 2
//   yamakaze-playthrough --write /tmp/pt.json     # then: yamakaze --script /tmp/pt.json
//   yamakaze-playthrough --screenshots /tmp/shots
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/playthrough/Playthrough.h"

// Turns the command line into one run of the playthrough, or into a script file when --write is
// given. The stages read from the assets are cut down to a route, the route becomes a script, and
// that script is either dumped or handed to Play. The exit code tells the outcomes apart: 0 for a
// script written or a run passed, 4 for a step that failed in the game, 1 for a run that could not
// be set up or that threw.
int main(int argc, char** argv) {
    std::string assets = YAMAKAZE_ASSETS_DIR;
    std::string write;
    std::string screenshots;
    std::string dataDir;
    int chapters = 0;
    std::uint64_t seed = 1;
    int stutter = 0;
    float stutterSeconds = 0.1f;

    CLI::App cli{"Plays the whole game from the title through its controls and checks the save data"};
    cli.add_option("--write", write, "Only write the script to this file (for yamakaze --script)");
    cli.add_option("--chapters", chapters,
                   "Play only the first N chapters (and the way into the next); 0 = every stage there is")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", seed, "Seed of the game's random numbers");
    cli.add_option("--screenshots", screenshots, "Add a screenshot step at each scene, into this folder");
    cli.add_option("--data-dir", dataDir,
                   "The game's data folder, new or empty (default: a fresh temporary one), kept afterwards");
    cli.add_option("--assets", assets, "The assets folder");
    cli.add_option("--stutter", stutter,
                   "Make every Nth frame a long one (--stutter-seconds), as on a phone that drops frames")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--stutter-seconds", stutterSeconds, "How long a long frame lasts (default 0.1)")
        ->check(CLI::Range(0.0f, 1.0f));
    // The macro returns from main by itself on --help or a bad option, so nothing below sees
    // values that failed their checks.
    CLI11_PARSE(cli, argc, argv);

    try {
        std::error_code error;
        if (!dataDir.empty() && std::filesystem::exists(dataDir, error) &&
            !std::filesystem::is_empty(dataDir, error)) {
            std::fprintf(stderr,
                         "yamakaze-playthrough: %s is not empty: the route starts on a first run, from a "
                         "fresh data folder\n",
                         dataDir.c_str());
            return 1;
        }
        // A stage without a readable solution throws here and ends in the catch below with exit
        // code 1, before any game is started.
        const auto route = playthrough::Route(playthrough::StagesFromAssets(assets), chapters);
        playthrough::ScriptOptions options;
        options.screenshots = screenshots;
        const engine::Json script = playthrough::MakeScript(route, options);
        if (!write.empty()) {
            std::ofstream out(write);
            out << script.dump(1) << "\n";
            if (!out) {
                std::fprintf(stderr, "yamakaze-playthrough: could not write %s\n", write.c_str());
                return 1;
            }
            std::printf("%s: %zu steps, %zu stages\n", write.c_str(), script["steps"].size(), route.size());
            return 0;
        }
        std::printf("playing %zu steps over %zu stages\n", script["steps"].size(), route.size());
        playthrough::RunOptions run;
        run.seed = seed;
        run.dataDir = dataDir;
        // Frames are drawn only when the script holds screenshot steps, because those need a
        // rendered frame; other runs skip the drawing.
        run.render = !screenshots.empty();
        // Zero leaves each frame at 1/60 s. With --stutter 10 and --stutter-seconds 0.2, ten
        // frames cover 9/60 + 0.2 = 0.35 s of game time instead of about 0.17 s.
        run.stutterEvery = stutter;
        run.stutterSeconds = stutterSeconds;
        const playthrough::RunResult result = playthrough::Play(script, run, std::cout);
        if (!result.passed) std::cerr << result.failure << "\n";
        return result.passed ? 0 : 4;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "yamakaze-playthrough: %s\n", e.what());
        return 1;
    }
}
