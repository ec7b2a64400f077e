// What it costs to set a game up and to open a stage, headless, each figure the median of paired
// rounds (the machine is shared: one slow round does not move a median):
//
//   figure harness_setup_ms          a fresh headless game: asset index, stores, libraries, systems
//   figure attempts_realtime_factor  game seconds simulated per wall second by stage-checker attempts
//                                    with the stage menu (set-up, loader, play, success screen)
//   figure stage_load_frame_ms       the longest frame from asking for a stage with its menu to the
//                                    cover's lift, drawn at 1080 x 1920 (the first stage a process
//                                    opens: every page it shows is read then), frames paced at 60
//                                    a second as on a screen (work on other threads gets its time)
//   figure stage_build_frame_ms      of those, the frame in which the stage and its menu are built
//   figure stage_load_next_frame_ms  the same for the next stage of the same chapter
//
//   bench_stageload [--rounds N] [--attempts N] [--stage "Chapter 01 3"] [--next "Chapter 01 4"]
//                   [--only setup|attempts|load]
#include <fmt/format.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"
#include "game/state/CellLib.h"
#include "tools/stagecheck/StageCheck.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

engine::HarnessOptions GameRun(bool render) {
    game::RegisterGameTypes();
    game::ResetForFreshRun();
    engine::HarnessOptions options;
    options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    options.render = render;
    return options;
}

double HarnessSetupMs() {
    const auto start = Clock::now();
    {
        engine::Harness game(GameRun(false));
        game.Step();
    }
    return Ms(Clock::now() - start);
}

// Game seconds per wall second of `attempts` reference attempts of `stage`.
double AttemptsFactor(const std::string& stage, int attempts) {
    const stagecheck::CheckOptions options;
    const stagecheck::Solution solution =
        stagecheck::ReadSolution(stagecheck::SolutionFile(options.assets, stage));
    double simulated = 0;
    const auto start = Clock::now();
    for (int i = 0; i < attempts; ++i) {
        const stagecheck::StageResult r = stagecheck::PlayStage(solution, options);
        if (!r.error.empty()) throw std::runtime_error(stage + ": " + r.error);
        simulated += r.simulatedSeconds;
    }
    const double wall = Ms(Clock::now() - start) / 1000;
    return wall > 0 ? simulated / wall : 0;
}

// One frame, then a sleep to the frame's 1/60 s; returns the frame's own time in ms.
double PacedStep(engine::Harness& game) {
    const auto start = Clock::now();
    game.Step();
    const auto took = Clock::now() - start;
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    return Ms(took);
}

// The longest frame, in ms, while `stage` opens with its stage menu through the loader, until the
// cover has lifted.
double LongestLoadFrame(engine::Harness& game, const std::string& stage, double& buildFrame) {
    game::StageLauncher::Install(game.GetWorld(), stage);
    game::CellLib::animOnComplete = false;
    double longest = 0;
    const auto step = [&] { longest = std::max(longest, PacedStep(game)); };
    if (!game.GetWorld().IsSceneLoaded(game::kStageLauncherScene)) {
        auto op = game.GetWorld().LoadSceneAsync(game::kStageLauncherScene);
        while (!op->IsDone()) step();
    }
    // Up to the stage being there and the loader's fade-in done, with a bound.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const bool there = game.GetWorld().IsSceneLoaded(stage);
        const double before = longest;
        longest = 0;
        step();
        if (!there && game.GetWorld().IsSceneLoaded(stage)) buildFrame = longest;
        longest = std::max(longest, before);
        if (game.GetWorld().IsSceneLoaded(stage) && game::CellLib::animOnComplete &&
            !game::CellLib::switchScene && game::CellLib::loadSceneName_A.empty())
            return longest;
    }
    throw std::runtime_error(stage + " did not open within 20 s");
}

struct LoadFrames {
    double first = 0, build = 0, next = 0;
};

LoadFrames StageLoadFrames(const std::string& stage, const std::string& next) {
    engine::Harness game(GameRun(true));
    LoadFrames out;
    out.first = LongestLoadFrame(game, stage, out.build);
    game.Advance(0.5);
    // The next stage, as the stage menu's "next" asks for it: the loader swaps the stage.
    game::CellLib::unLoadSceneName_A = stage;
    game::CellLib::loadSceneName_A = next;
    game::CellLib::animOnComplete = false;
    game::CellLib::switchScene = true;
    double longest = 0;
    for (int frame = 0; frame < 60 * 20 && !game::CellLib::animOnComplete; ++frame)
        longest = std::max(longest, PacedStep(game));
    if (!game.GetWorld().IsSceneLoaded(next)) throw std::runtime_error(next + " did not open");
    out.next = longest;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    int attempts = 10;
    std::string stage = "Chapter 01 3";
    std::string next = "Chapter 01 4";
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--attempts")
            attempts = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--stage")
            stage = argv[i + 1];
        else if (key == "--next")
            next = argv[i + 1];
        else if (key == "--only")
            only = argv[i + 1];
    }
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log::SetSink([](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Error) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    });
    try {
        std::vector<double> setup, factor, first, build, later;
        HarnessSetupMs();  // the process's own first-time costs (libraries, driver) are not a set-up's
        const auto wanted = [&](const char* part) { return only.empty() || only == part; };
        for (int r = 0; r < rounds; ++r) {
            if (wanted("setup")) setup.push_back(HarnessSetupMs());
            if (wanted("attempts")) factor.push_back(AttemptsFactor(stage, attempts));
            if (wanted("load")) {
                const LoadFrames frames = StageLoadFrames(stage, next);
                first.push_back(frames.first);
                build.push_back(frames.build);
                later.push_back(frames.next);
            }
        }
        if (wanted("setup")) fmt::print("figure harness_setup_ms: {:.1f} ms\n", Median(setup));
        if (wanted("attempts")) fmt::print("figure attempts_realtime_factor: {:.0f} x\n", Median(factor));
        if (wanted("load")) {
            fmt::print("figure stage_load_frame_ms: {:.1f} ms\n", Median(first));
            fmt::print("figure stage_build_frame_ms: {:.1f} ms\n", Median(build));
            fmt::print("figure stage_load_next_frame_ms: {:.1f} ms\n", Median(later));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_stageload: %s\n", e.what());
        return 1;
    }
    return 0;
}
