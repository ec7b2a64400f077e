// yamakaze-stagecheck: plays stages headless with their reference solutions, or searches for
// placements that win.
//
//   yamakaze-stagecheck --all
//   yamakaze-stagecheck --stage "Chapter 01 2" --json
//   yamakaze-stagecheck --stage "Chapter 01 3" --search 200 --seed 7
//   yamakaze-stagecheck --solution try.solution.jsonc --json --path
//   yamakaze-stagecheck --lint [--stage "Chapter 02 3"] [--json]
//   yamakaze-stagecheck --stage "Chapter 02 1" --seeds 12
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <optional>

#include "tools/stagecheck/Lint.h"
#include "tools/stagecheck/StageCheck.h"

// Fills one CheckOptions from the command line, then takes the first mode that applies: lint, a
// single solution file, or a loop that searches or plays each named stage. The exit code carries
// the verdict: 0 when what was checked passed, 1 when a stage, a solution or a lint rule failed, 2
// when there was nothing to check or an exception got this far.
int main(int argc, char** argv) {
    std::vector<std::string> stages;
    bool all = false;
    bool json = false;
    int search = 0;
    bool lint = false;
    int seeds = 1;
    stagecheck::CheckOptions options;
    // CLI11 fills plain strings, which are copied into the path fields after parsing; starting
    // from options.assets keeps the built-in folder when --assets is not given.
    std::string assets = options.assets.string();
    std::string screenshots;
    std::string solutionFile;

    CLI::App cli{"Plays stages headless with their reference solutions and reports each one"};
    cli.add_option("--stage", stages, "A stage scene name (\"Chapter 01 1\"); may be repeated");
    cli.add_flag("--all", all, "Every stage under assets/stages");
    cli.add_flag("--json", json, "One JSON object per line instead of text");
    cli.add_option("--search", search, "Try this many random placements of the movable props instead")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag(
        "--lint", lint,
        "Hold the stages (every stage unless --stage names some) to the stage rules instead of playing");
    cli.add_option(
           "--seeds", seeds,
           "Play each solution with up to this many seeds (--seed, --seed + 1, ...) until the ball has "
           "come out of every thunder-out hole of each group it entered")
        ->check(CLI::PositiveNumber);
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers and of the search");
    cli.add_option("--time-limit", options.timeLimit,
                   "Game seconds the ball may roll (default: the solution's)");
    cli.add_option("--assets", assets, "The assets folder");
    cli.add_option("--screenshots", screenshots, "Draw the stages and save pictures into this folder");
    cli.add_option("--solution", solutionFile, "Play this solution file instead of the stage's own");
    cli.add_flag("--path", options.recordPath, "With --json: add the ball's path (every 0.05 s)");
    cli.add_option("--stutter", options.stutterEvery,
                   "Make every Nth frame a long one (--stutter-seconds), as on a phone that drops frames")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--stutter-seconds", options.stutterSeconds, "How long a long frame lasts (default 0.1)")
        ->check(CLI::Range(0.0f, 1.0f));
    // Returns from main right here on a bad argument or --help, with CLI11's own exit code.
    CLI11_PARSE(cli, argc, argv);
    options.assets = assets;
    options.screenshotDir = screenshots;

    try {
        // Names are appended, so --all together with --stage "Chapter 01 1" handles that stage
        // twice.
        if (all || (lint && stages.empty())) {
            for (auto& name : stagecheck::StageScenes(options.assets)) stages.push_back(name);
        }
        // Lint comes before the playing modes, so --solution, --search and --seeds have no effect
        // with it. One finding on any stage is enough for exit code 1.
        if (lint) {
            bool clean = true;
            for (const auto& stage : stages) {
                for (const auto& finding : stagecheck::LintStage(stage, options.assets)) {
                    clean = false;
                    fmt::print("{}\n",
                               json ? stagecheck::FindingJson(finding) : stagecheck::FormatFinding(finding));
                }
            }
            std::fflush(stdout);
            return clean ? 0 : 1;
        }
        // Plays just this file; stage names, --search and --seeds are not looked at. The inner
        // catch turns a file that cannot be read into an ordinary failed result, so a --json
        // reader still gets one object and the exit code is 1, not 2.
        if (!solutionFile.empty()) {
            stagecheck::StageResult result;
            try {
                result = stagecheck::PlayStage(stagecheck::ReadSolution(solutionFile), options);
            } catch (const std::exception& e) {
                result.stage = solutionFile;
                result.error = e.what();
            }
            fmt::print("{}\n", json ? stagecheck::ResultJson(result) : stagecheck::FormatResult(result));
            return result.Passed() ? 0 : 1;
        }
        // Also reached when --all finds no stage in the assets folder, so an empty run does not
        // count as a success.
        if (stages.empty()) {
            std::fprintf(stderr, "nothing to check: name a --stage or use --all\n");
            return 2;
        }
        bool ok = true;
        for (const auto& stage : stages) {
            // A search replaces the reference run and leaves ok alone: 0 wins out of 200 is not a
            // failure.
            if (search > 0) {
                const int wins =
                    stagecheck::Search(stage, search, options,
                                       [&](const stagecheck::Solution& s, const stagecheck::StageResult& r) {
                                           fmt::print("{}\n", json ? stagecheck::SolutionJson(s)
                                                                   : stagecheck::FormatResult(r) + "  " +
                                                                         stagecheck::SolutionJson(s));
                                           // Flushed at each win, so a long search shows its finds
                                           // at once even when the output goes to a pipe.
                                           std::fflush(stdout);
                                       });
                // Goes to stderr so that stdout holds only the winning placements, one per line.
                fmt::print(stderr, "{}: {} of {} random placements win with all fragments\n", stage, wins,
                           search);
                continue;
            }
            const auto print = [&](const stagecheck::StageResult& r) {
                fmt::print("{}\n", json ? stagecheck::ResultJson(r) : stagecheck::FormatResult(r));
                std::fflush(stdout);
            };
            const auto file = stagecheck::SolutionFile(options.assets, stage);
            stagecheck::StageResult result;
            // Stays empty when the stage is unknown or its file cannot be read, which keeps the
            // seed proof below from running without a solution.
            std::optional<stagecheck::Solution> solution;
            if (file.empty()) {
                result.stage = stage;
                result.error = "no stage scene named \"" + stage + "\"";
            } else {
                // Caught for each stage, so one bad solution file becomes a failed result and the
                // remaining stages are still played.
                try {
                    solution = stagecheck::ReadSolution(file);
                    result = stagecheck::PlayStage(*solution, options);
                } catch (const std::exception& e) {
                    result.stage = stage;
                    result.error = e.what();
                }
            }
            print(result);
            ok = ok && result.Passed();
            // The limit counts the run above too: --seeds 12 adds at most 11. Passing &result
            // hands that run over, so options.seed is not played twice.
            if (solution && seeds > 1) {
                // Again with further seeds, until every out-hole of each group the ball entered is used.
                const auto proof = stagecheck::ProveOutHoles(*solution, options, seeds, &result);
                // Starts at 1 because run 0 is the result already printed.
                for (std::size_t i = 1; i < proof.runs.size(); ++i) print(proof.runs[i]);
                if (!json && (!proof.holes.empty() || !proof.Passed()))
                    fmt::print("{}\n", stagecheck::FormatProof(proof));
                // An out-hole left unreached fails the check even if every run won.
                ok = ok && proof.Passed();
            }
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "yamakaze-stagecheck: %s\n", e.what());
        return 2;
    }
}
