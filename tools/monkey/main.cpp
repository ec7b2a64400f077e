// yamakaze-monkey: the game headless under random touches, across every scene, for a number of
// simulated minutes; fails on the first error, crash or stuck scene change.
//
//   yamakaze-monkey --seed 7 --minutes 3
//   yamakaze-monkey --seed 1 --minutes 60 --data-dir /tmp/monkey-data
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "tools/monkey/Monkey.h"

// Turns the command line into run options, plays one run and prints its outcome. Parsing must
// finish before the two paths are copied into the options. The failure text goes to standard
// error, the summary and scene list to standard output.
int main(int argc, char** argv) {
    monkey::Options options;
    // Holds the default path, which stays when --assets is absent; the directory check applies
    // only to a path given by the user.
    std::string assets = options.assets.string();
    std::string dataDir;
    CLI::App cli{"Plays the game headless under seeded random touches across every scene"};
    cli.add_option("--seed", options.seed, "Seed of the touches and of the game's random numbers");
    cli.add_option("--minutes", options.minutes, "Simulated minutes to play")->check(CLI::PositiveNumber);
    cli.add_option("--assets", assets, "The assets folder")->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", dataDir,
                   "Device data of the run (default: a fresh folder, removed afterwards)");
    // An explicit 0 is rejected here, so the shared dwell is chosen only by leaving the option
    // out.
    cli.add_option("--dwell", options.dwellSeconds,
                   "Simulated seconds in each scene before the next one of the rotation (default: the run "
                   "shared among them, 10 to 60)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--width", options.screenWidth, "Screen width in pixels")->check(CLI::Range(90, 4096));
    cli.add_option("--height", options.screenHeight, "Screen height in pixels")->check(CLI::Range(160, 4096));
    cli.add_flag("--trace", options.trace, "Print every action and scene change as it happens");
    // The macro returns from main itself on --help or a bad argument, so no run starts then.
    CLI11_PARSE(cli, argc, argv);
    options.assets = assets;
    options.dataDir = dataDir;

    const monkey::Report report = monkey::Run(options, std::cout);
    if (!report.passed) std::cerr << report.failure << std::flush;
    std::cout << report.Summary(options.seed) << "\n";
    std::string visited;
    // The set yields names sorted, not in visiting order.
    for (const std::string& s : report.scenesVisited) visited += (visited.empty() ? "" : ", ") + s;
    std::cout << "scenes visited: " << visited << "\n" << std::flush;
    return report.passed ? 0 : 1;
}
