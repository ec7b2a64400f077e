// Memory over a long stage run: a stage opened with its stage menu, as `yamakaze --headless --stage`
// opens it, then frames of 1/60 s drawn on the offscreen screen (the size of the game's headless
// window) for an hour of game time. The resident set size is printed at 1, 10 and 60 minutes:
//
//   figure soak_rss_1min_mib: N MiB
//   figure soak_rss_10min_mib: N MiB
//   figure soak_rss_60min_mib: N MiB
//   figure soak_peak_rss_mib: N MiB          the highest resident set size of the whole run
//
//   bench_soak [--minutes 60] [--stage "Chapter 01 1"]
//
// The window case is the game itself on a display, timed by the wall clock (its frames are real
// time): bench_soak --window [--minutes 10] runs `yamakaze --stage ...` on $DISPLAY and prints
// figure soak_window_rss_<m>min_mib at 1 and 10 minutes (and 60 when asked for as long).
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Harness.h"
#include "tests/support/GameRun.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// VmRSS of a process in MiB (0 when it cannot be read).
double RssMib(const std::string& pid = "self") {
    std::ifstream status("/proc/" + pid + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

bool IsMark(int minute) {
    return minute == 1 || minute == 10 || minute == 60;
}

int Headless(int minutes, const std::string& stage) {
    engine::HarnessOptions options = testing_support::FreshGameRun();
    options.render = true;
    options.screenWidth = 540;  // the game's headless window
    options.screenHeight = 960;
    options.failOnError = false;
    options.openAudioDevice = true;  // as the game: the dummy driver
    engine::Harness game(options);
    const Clock::time_point start = Clock::now();
    testing_support::RequestStage(game, stage);
    if (!game.RunUntil([&] { return testing_support::StageOpened(game, stage); }, 30)) {
        std::printf("soak: the stage \"%s\" did not open\n", stage.c_str());
        return 1;
    }
    std::printf("soak: \"%s\" open after %.1f s of game time, %.0f MiB\n", stage.c_str(),
                game.GetWorld().time.unscaledTime, RssMib());
    constexpr int kFramesPerMinute = 60 * 60;
    for (int minute = 1; minute <= minutes; ++minute) {
        game.Step(kFramesPerMinute);
        const double rss = RssMib();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("soak: %d min of game time (%.0f s wall): %.1f MiB resident\n", minute, wall, rss);
        if (IsMark(minute)) std::printf("figure soak_rss_%dmin_mib: %.1f MiB\n", minute, rss);
        std::fflush(stdout);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("figure soak_peak_rss_mib: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

int Window(int minutes, const std::string& stage) {
    char pattern[] = "/tmp/yamakaze-soak-XXXXXX";
    const char* dataDir = mkdtemp(pattern);
    if (!dataDir) {
        std::perror("soak: mkdtemp");
        return 1;
    }
    std::vector<std::string> args = {
        YAMAKAZE_GAME_EXE, "--stage", stage, "--seconds", std::to_string(minutes * 60 + 5),
        "--data-dir",      dataDir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, YAMAKAZE_GAME_EXE, nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror("soak: cannot start the game");
        return 1;
    }
    const Clock::time_point start = Clock::now();
    const std::string id = std::to_string(pid);
    double peak = 0;
    int minute = 1;
    while (minute <= minutes) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::printf("soak: the game ended after %d minute(s)\n", minute - 1);
            pid = 0;
            break;
        }
        const double rss = RssMib(id);
        peak = std::max(peak, rss);
        if (std::chrono::duration<double>(Clock::now() - start).count() >= minute * 60.0) {
            std::printf("soak: window, %d min: %.1f MiB resident\n", minute, rss);
            if (IsMark(minute)) std::printf("figure soak_window_rss_%dmin_mib: %.1f MiB\n", minute, rss);
            std::fflush(stdout);
            ++minute;
        }
    }
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::printf("figure soak_window_peak_rss_mib: %.1f MiB\n", peak);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int minutes = -1;
    bool window = false;
    std::string stage = "Chapter 01 1";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--minutes" && i + 1 < argc) {
            minutes = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--stage" && i + 1 < argc) {
            stage = argv[++i];
        } else if (a == "--window") {
            window = true;
        } else {
            std::fprintf(stderr, "usage: bench_soak [--minutes N] [--stage NAME] [--window]\n");
            return 2;
        }
    }
    if (minutes < 0) minutes = window ? 10 : 60;
    // The software GL driver starts a thread per core by default; the machine may be shared.
    setenv("LP_NUM_THREADS", "4", 0);
    return window ? Window(minutes, stage) : Headless(minutes, stage);
}
