// yamakaze-crashloop: kills the game's save path at random moments and checks the store after
// each kill (see tools/save/README.md).
#include <CLI/CLI.hpp>

#include <iostream>

#include "tools/save/CrashLoop.h"

// Binds the command line to the options, runs the loop with its messages on the error stream and
// prints one summary line on standard output. The exit code tells the outcomes apart: 0 for no
// failures, 1 when the run listed some, 2 when an exception ended it.
int main(int argc, char** argv) {
    savetool::CrashLoopOptions options;
    CLI::App cli{
        "Kills a process writing progress through the game's save path with SIGKILL at random "
        "moments, then checks the store: integrity, verification, nothing reported as committed lost"};
    cli.name("yamakaze-crashloop");
    // The options are bound by reference, so the defaults set in CrashLoopOptions are what the
    // help shows and what holds when an option is not given.
    cli.add_option("--rounds", options.rounds, "How many kills")->capture_default_str();
    cli.add_option("--seed", options.seed, "Seed of the delays and of the writes")->capture_default_str();
    cli.add_option("--max-delay-ms", options.maxDelayMs, "Longest wait before a kill")->capture_default_str();
    cli.add_option("--data-dir", options.dataDir,
                   "Crash in this data folder (default: a fresh temporary one)");
    cli.add_option("--assets", options.assets, "The game's assets (for the key names)")
        ->capture_default_str();
    cli.add_flag("--verbose", options.verbose, "One line per round");
    // This macro returns from main by itself on --help or a bad command line, so no round starts
    // then.
    CLI11_PARSE(cli, argc, argv);
    try {
        const auto r = savetool::RunCrashLoop(options, std::cerr);
        std::cout << "rounds " << r.rounds << ", kills " << r.kills << " (" << r.killedBeforeReady
                  << " during start-up), committed frames checked " << r.committedChecked
                  << ", frames under way at a kill " << r.inFlight << ", failures " << r.failures.size()
                  << '\n';
        return r.failures.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "yamakaze-crashloop: " << e.what() << '\n';
        return 2;
    }
}
