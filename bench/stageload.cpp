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
//   figure stage_load_frame_cold_ms  stage_load_frame_ms with cold caches: each round a new process
//                                    of this program, which first drops every file of the assets,
//                                    the atlas and the generated audio out of the OS page cache
//                                    (posix_fadvise DONTNEED; mincore shows what stayed), and plays
//                                    on a fresh data folder, as the harness always does
//
//   bench_stageload [--rounds N] [--attempts N] [--stage "Chapter 01 3"] [--next "Chapter 01 4"]
//                   [--only setup|attempts|load|cold]
#include <fmt/format.h>

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"
#include "game/state/CellLib.h"
#include "tools/stagecheck/StageCheck.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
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

struct Eviction {
    int files = 0;
    long long pages = 0;     // pages of those files
    long long resident = 0;  // of them, still in the page cache after the eviction
    int failed = 0;          // files that could not be opened or looked at
};

// Pages of an open file that are in the page cache now (mincore over a read-only mapping).
std::optional<long long> ResidentPages(int fd, off_t size, long long& pages) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    pages = (size + pageSize - 1) / pageSize;
    if (size == 0) return 0;
    void* map = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return std::nullopt;
    std::vector<unsigned char> in(static_cast<std::size_t>(pages));
    const bool ok = mincore(map, static_cast<std::size_t>(size), in.data()) == 0;
    munmap(map, static_cast<std::size_t>(size));
    if (!ok) return std::nullopt;
    return std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) != 0; });
}

// Drops every file below `roots` out of the OS page cache: opened read-only (nothing is written,
// so there is nothing to sync), posix_fadvise(POSIX_FADV_DONTNEED), then counted with mincore.
Eviction EvictFromPageCache(const std::vector<fs::path>& roots) {
    Eviction out;
    for (const fs::path& root : roots) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd < 0 || fstat(fd, &st) != 0) {
                if (fd >= 0) close(fd);
                ++out.failed;
                continue;
            }
            posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            long long pages = 0;
            const std::optional<long long> resident = ResidentPages(fd, st.st_size, pages);
            close(fd);
            ++out.files;
            out.pages += pages;
            if (resident)
                out.resident += *resident;
            else
                ++out.failed;
        }
    }
    return out;
}

// One cold round, in this process (started for it alone): evict, then the first-stage load.
int ColdRound(const std::string& stage, const std::string& next) {
    const Eviction e =
        EvictFromPageCache({YAMAKAZE_ASSETS_DIR, YAMAKAZE_ATLAS_DIR, YAMAKAZE_GENERATED_AUDIO_DIR});
    fmt::print("evicted {} files ({} pages): {} pages still cached afterwards, {} files not checked\n",
               e.files, e.pages, e.resident, e.failed);
    const LoadFrames frames = StageLoadFrames(stage, next);
    fmt::print("cold load frame: {:.2f} ms\n", frames.first);
    return 0;
}

// The cold rounds, each in a new process of this program; the medians of what they measured.
std::vector<double> ColdRounds(const char* self, const std::string& stage, const std::string& next,
                               int rounds) {
    std::vector<double> out;
    for (int r = 0; r < rounds; ++r) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> args = {self, "--cold-round", "1", "--stage", stage, "--next", next};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        std::string text;
        char buffer[512];
        for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(pipeFds[0]);
        int status = 0;
        if (spawned == 0) waitpid(pid, &status, 0);
        std::fputs(text.c_str(), stdout);
        const std::string key = "cold load frame: ";
        if (const auto at = text.find(key);
            at != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            out.push_back(std::atof(text.c_str() + at + key.size()));
        else
            std::fprintf(stderr, "bench_stageload: a cold round failed\n");
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    int attempts = 10;
    std::string stage = "Chapter 01 3";
    std::string next = "Chapter 01 4";
    std::string only;
    bool coldRound = false;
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
        else if (key == "--cold-round")
            coldRound = true;
    }
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log::SetSink([](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Error) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    });
    try {
        if (coldRound) return ColdRound(stage, next);
        // First, before this process has read anything: the rounds in new processes.
        const std::vector<double> cold =
            only.empty() || only == "cold" ? ColdRounds(argv[0], stage, next, rounds) : std::vector<double>{};
        if (!cold.empty()) fmt::print("figure stage_load_frame_cold_ms: {:.1f} ms\n", Median(cold));
        if (only == "cold") return cold.empty() ? 1 : 0;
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
