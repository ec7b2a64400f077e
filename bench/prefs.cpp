// Save store costs: one verified set (a durable SQLite transaction each), one get, and opening the
// store with its keys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/prefs/SaveStore.h"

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

}  // namespace

BENCHMARK_MAIN();
