// Save store costs: one verified set (kept pending until the frame's commit), a frame of ten sets
// with its commit, one get, and opening the store with its keys. Before them, a headless stage run
// (the stage opened with its stage menu as `yamakaze --stage` opens it, on a fresh data folder)
// prints how often the store commits:
//
//   figure prefs_commits_per_frame_max: N commits   the most commits any one frame made
//   figure prefs_commits_stage_run: N commits       all commits of the run (set-up included)
//   figure prefs_frames_with_commits: N frames      frames that committed anything
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/app/Harness.h"
#include "engine/prefs/SaveStore.h"
#include "game/GameTypes.h"
#include "game/flow/StageLauncher.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir(const char* name) {
    const fs::path dir =
        fs::temp_directory_path() / ("yamakaze-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void StoreSet(benchmark::State& state) {
    const fs::path dir = BenchDir("set");
    {
        engine::DeviceStore device(dir / "device.sqlite");
        engine::SaveStore store(device, dir / "keys");
        store.ReceiveKeys({"bench"});
        int i = 0;
        for (auto _ : state) store.SetInt("save_stage", ++i);
    }
    fs::remove_all(dir);
}
BENCHMARK(StoreSet)->Unit(benchmark::kMicrosecond);

void StoreFrameOfTenSets(benchmark::State& state) {
    const fs::path dir = BenchDir("frame");
    {
        engine::DeviceStore device(dir / "device.sqlite");
        engine::SaveStore store(device, dir / "keys");
        store.ReceiveKeys({"bench"});
        int i = 0;
        for (auto _ : state) {
            for (int k = 0; k < 10; ++k) store.SetInt("key" + std::to_string(k), ++i);
            store.Commit();
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(StoreFrameOfTenSets)->Unit(benchmark::kMicrosecond);

void StoreGet(benchmark::State& state) {
    const fs::path dir = BenchDir("get");
    {
        engine::DeviceStore device(dir / "device.sqlite");
        engine::SaveStore store(device, dir / "keys");
        store.ReceiveKeys({"bench"});
        store.SetIntArray("save_story", std::vector<int>(60, 1));
        for (auto _ : state) benchmark::DoNotOptimize(store.GetIntArray("save_story"));
    }
    fs::remove_all(dir);
}
BENCHMARK(StoreGet)->Unit(benchmark::kMicrosecond);

void StoreOpen(benchmark::State& state) {
    const fs::path dir = BenchDir("open");
    {
        engine::DeviceStore device(dir / "device.sqlite");
        engine::SaveStore store(device, dir / "keys");
        store.ReceiveKeys({"bench"});
        for (int i = 0; i < 40; ++i) store.SetInt("key" + std::to_string(i), i);
    }
    for (auto _ : state) {
        engine::DeviceStore device(dir / "device.sqlite");
        engine::SaveStore store(device, dir / "keys");
        store.ReceiveKeys({"bench"});
        benchmark::DoNotOptimize(store.GetInt("key7"));
    }
    fs::remove_all(dir);
}
BENCHMARK(StoreOpen)->Unit(benchmark::kMicrosecond);

// Twenty seconds of a stage with its menu, headless, counting the store's commits frame by frame.
void PrintStageRunCommits(const char* stage) {
    game::RegisterGameTypes();
    engine::HarnessOptions options;
    options.failOnError = false;
    engine::Harness harness(options);
    game::StageLauncher::Install(harness.GetWorld(), stage);
    harness.GetWorld().LoadSceneAsync(game::kStageLauncherScene);
    const engine::DeviceStore& device = harness.Services().Save().Device();
    long most = 0, framesWithCommits = 0, last = device.Commits();
    const int frames = 20 * 60;
    for (int i = 0; i < frames; ++i) {
        harness.Step();
        const long made = device.Commits() - last;
        last = device.Commits();
        most = std::max(most, made);
        framesWithCommits += made > 0 ? 1 : 0;
    }
    std::printf("stage run \"%s\", %d frames: %ld commits in %ld frames, at most %ld in one frame\n", stage,
                frames, device.Commits(), framesWithCommits, most);
    std::printf("figure prefs_commits_per_frame_max: %ld commits\n", most);
    std::printf("figure prefs_commits_stage_run: %ld commits\n", device.Commits());
    std::printf("figure prefs_frames_with_commits: %ld frames\n", framesWithCommits);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    PrintStageRunCommits("Chapter 01 1");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
