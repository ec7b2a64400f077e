// What a scene change costs beyond its fixed 1.6 s (0.3 s fade out, 1 s hold, 0.3 s fade in):
// the wall time of every frame of a full transition run headless, frames not slept.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/app/Harness.h"
#include "game/GameTypes.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"

namespace {

class Starter : public engine::Component {
public:
    static void Reflect(engine::Reflector<Starter>&) {}
    void Awake() override { game::CellFun::InitTheScene(*GetWorld()); }
};

void SceneTransition(benchmark::State& state) {
    game::RegisterGameTypes();
    engine::TypeRegistry::Instance().Register<Starter>("Starter");
    engine::Harness harness;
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
        state.counters["game_s"] = harness.GetWorld().time.time - gameStart;
    }
}
BENCHMARK(SceneTransition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
