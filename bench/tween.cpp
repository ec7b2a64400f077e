// Cost of the tween phase: 200 objects each moved by its own tween, one World::Tick (one frame) per iteration
// with only the TweenSystem installed. Endless ping-pong loops keep every tween running.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace {

void MoveTweens(benchmark::State& state, engine::Ease ease) {
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    auto& tweens = world.AddSystem<engine::TweenSystem>(world);
    engine::Scene& scene = world.CreateScene("Bench");
    for (int i = 0; i < count; ++i) {
        engine::Object& o = scene.CreateObject("Prop " + std::to_string(i));
        o.transform.SetPosition({static_cast<float>(i % 20), static_cast<float>(i / 20)});
        tweens.Move(o.transform, {static_cast<float>(i % 20) + 3, static_cast<float>(i / 20) - 2}, 1.5f)
            .SetEase(ease)
            .SetLoops(-1);
    }
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.counters["tweens"] = static_cast<double>(tweens.Count());
}

void BM_MoveTweensOutQuad(benchmark::State& state) {
    MoveTweens(state, engine::Ease::OutQuad);
}
void BM_MoveTweensOutElastic(benchmark::State& state) {
    MoveTweens(state, engine::Ease::OutElastic);
}

// Starting and finishing: 200 short tweens created, played to the end and swept each round.
void BM_Start200ShortTweens(benchmark::State& state) {
    engine::World world;
    auto& tweens = world.AddSystem<engine::TweenSystem>(world);
    engine::Scene& scene = world.CreateScene("Bench");
    std::vector<engine::Transform*> props;
    for (int i = 0; i < 200; ++i) props.push_back(&scene.CreateObject("Prop " + std::to_string(i)).transform);
    int done = 0;
    for (auto _ : state) {
        for (auto* t : props) tweens.MoveLocalX(*t, 1, 0.05f).OnComplete([&done] { ++done; });
        for (int f = 0; f < 4; ++f) world.Tick(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(done);
    state.counters["completions"] = done;
}

}  // namespace

BENCHMARK(BM_MoveTweensOutQuad)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveTweensOutElastic)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Start200ShortTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
