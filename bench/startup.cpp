// Process start to the first frame of the first scene on screen: the game started as a player starts
// it, timed from the spawn until it says (--report-startup) that the frame showing the title has been
// presented. Runs alternate between a warm data folder (one the game has run in before) and a fresh,
// empty one, and the medians are printed as figures:
//
//   figure startup_first_frame_ms: N ms          headless, warm data folder
//   figure startup_first_frame_fresh_ms: N ms    headless, fresh data folder
//   figure startup_first_frame_window_ms: N ms   (with --window, on $DISPLAY) a window, warm
//   figure startup_first_frame_window_fresh_ms: N ms
//
//   bench_startup [--runs 15] [--window] [--exe path/to/yamakaze]
//
// Every run opens the sound device (SDL's dummy driver where there is no sound card), so that the
// title music is loaded as it is for a player. Then, in this process, the main thread's cost of
// loading the title music (BGM00) as the game does, streamed, and decoded whole for comparison:
//
//   figure title_music_load_ms: N ms             opening its stream (what the game does)
//   figure title_music_whole_decode_ms: N ms     decoding it whole into memory
#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    int runs = 15;
    bool window = false;
    std::string exe = YAMAKAZE_GAME_EXE;
};

// Starts the game and returns the milliseconds until its start-up line arrived; nothing when it
// ended without one. `phases` (when given) receives the lines the game printed on the way (the
// time of each phase of its start, from its own clock).
std::optional<double> TimeOneStart(const Options& options, const fs::path& dataDir, bool window,
                                   std::string* phases = nullptr) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {options.exe, "--report-startup", "--seconds",
                                     "1",         "--data-dir",       dataDir.string()};
    if (!window) args.emplace_back("--headless");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, options.exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", options.exe.c_str(),
                     std::strerror(spawned));
        return std::nullopt;
    }
    std::optional<double> ms;
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (!ms && text.find("startup: first frame") != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            kill(pid, SIGTERM);  // the rest of the run is not timed
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (phases) {
        phases->clear();
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("startup: ", 0) == 0) *phases += "  " + line + "\n";
    }
    return ms;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Print(const char* figure, const char* what, const std::vector<double>& ms) {
    if (ms.empty()) {
        std::printf("%s: no run reached its first frame\n", what);
        return;
    }
    std::printf("%s: median %.1f ms, fastest %.1f ms, slowest %.1f ms over %zu runs\n", what, Median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
    std::printf("figure %s: %.1f ms\n", figure, Median(ms));
}

void Measure(const Options& options, bool window, const fs::path& scratch) {
    const fs::path warm = scratch / (window ? "warm-window" : "warm");
    // The warm folder has seen a run already: its save store and settings exist.
    if (!TimeOneStart(options, warm, window)) {
        std::printf("%s: the game showed no first frame (is there a display?)\n",
                    window ? "window" : "headless");
        return;
    }
    std::vector<double> warmMs, freshMs;
    std::string warmPhases, freshPhases;
    for (int i = 0; i < options.runs; ++i) {
        if (auto ms = TimeOneStart(options, warm, window, &warmPhases)) warmMs.push_back(*ms);
        const fs::path fresh = scratch / ("fresh-" + std::to_string(i));
        if (auto ms = TimeOneStart(options, fresh, window, &freshPhases)) freshMs.push_back(*ms);
        std::error_code ec;
        fs::remove_all(fresh, ec);
    }
    std::printf("the phases of the last warm start:\n%sof the last fresh start:\n%s", warmPhases.c_str(),
                freshPhases.c_str());
    if (window) {
        Print("startup_first_frame_window_ms", "window, warm data folder", warmMs);
        Print("startup_first_frame_window_fresh_ms", "window, fresh data folder", freshMs);
    } else {
        Print("startup_first_frame_ms", "headless, warm data folder", warmMs);
        Print("startup_first_frame_fresh_ms", "headless, fresh data folder", freshMs);
    }
}

// The main thread's time to load the title music for an open mixer, as the game loads it and whole.
void MeasureMusicLoad() {
    const fs::path clip = fs::path(YAMAKAZE_GENERATED_AUDIO_DIR) / "BGM00.ogg";
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 2, 1024, nullptr, SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
            0) {
        std::printf("music load: no sound device (%s)\n", SDL_GetError());
        return;
    }
    std::vector<double> streamed, whole;
    for (int i = 0; i < 5; ++i) {
        for (const bool stream : {true, false}) {
            const Clock::time_point start = Clock::now();
            const auto loaded = engine::AudioClip::Load(
                clip, "BGM00", {.decode = true, .streamSeconds = stream ? 10.0 : 1e9});
            (stream ? streamed : whole)
                .push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::printf("title music %s: streamed %.2f ms, decoded whole %.1f ms (medians of 5)\n",
                clip.string().c_str(), Median(streamed), Median(whole));
    std::printf("figure title_music_load_ms: %.2f ms\n", Median(streamed));
    std::printf("figure title_music_whole_decode_ms: %.1f ms\n", Median(whole));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--window") {
            options.window = true;
        } else if (a == "--exe" && i + 1 < argc) {
            options.exe = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--window] [--exe path/to/yamakaze]\n");
            return 2;
        }
    }
    // A sound device as a player has one; the dummy driver where this machine has no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/yamakaze-startup-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::perror("bench_startup: mkdtemp");
        return 1;
    }
    const fs::path scratch = made;
    std::printf("game: %s\n", options.exe.c_str());
    Measure(options, false, scratch);
    if (options.window) Measure(options, true, scratch);
    MeasureMusicLoad();
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return 0;
}
