// What a scene change costs beyond its fixed 1.6 s (0.3 s fade out, 1 s hold, 0.3 s fade in):
// the wall time of every frame of a full transition run headless, frames not slept. Besides the
// benchmark's own table it prints, for bench/report:
//
//   figure scene_change_wall_ms: N ms    the median wall time of one whole transition
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/app/Harness.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "tests/support/GameRun.h"

namespace {

std::vector<double> transitionSeconds;  // wall seconds of every transition timed

// Stands in for a front scene's controller, as a game's first scene starts: the key-holder step
// (the save store gets the keys of the template, made fresh in the harness's new data folder),
// then the scene's start-up.
class Starter : public engine::Component {
public:
    static void Reflect(engine::Reflector<Starter>&) {}
    void Awake() override {
        engine::World& world = *GetWorld();
        game::CellFun::KeyHolderStep(world, engine::Resources::Load(world, "state/save_keys_holder"));
        game::CellFun::InitTheScene(world);
    }
};

void SceneTransition(benchmark::State& state) {
    engine::HarnessOptions options = testing_support::FreshGameRun();
    engine::TypeRegistry::Instance().Register<Starter>("Starter");
    engine::Harness harness(options);
    harness.GetWorld().RegisterScene(
        "Start", [](engine::Scene& s) { s.CreateObject("Start").AddComponent<Starter>(); });
    harness.Load("Start");
    harness.Step(3);
    bool there = false;
    for (auto _ : state) {
        game::CellLib::animOnComplete = false;
        // Swap the sandbox scene in and out, as a menu would swap front scenes.
        there = !there;
        if (there)
            game::CellFun::LoadingScene(harness.GetWorld(), "Engine Sandbox", "", "", "");
        else
            game::CellFun::LoadingScene(harness.GetWorld(), "", "", "Engine Sandbox", "");
        const auto start = std::chrono::steady_clock::now();
        const double gameStart = harness.GetWorld().time.time;
        harness.RunUntil([] { return game::CellLib::animOnComplete; }, 5.0);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        transitionSeconds.push_back(wall);
        state.counters["game_s"] = harness.GetWorld().time.time - gameStart;
    }
}
BENCHMARK(SceneTransition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!transitionSeconds.empty()) {
        std::vector<double> v = transitionSeconds;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        std::printf("figure scene_change_wall_ms: %.2f ms\n", median * 1000);
    }
    return 0;
}
