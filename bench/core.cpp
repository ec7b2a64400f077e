// The cost of one frame of the core loop: 1,000 objects of 3 components each, every component
// with Update / FixedUpdate / LateUpdate hooks, one routine per object; no physics, no drawing.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

class Busy : public engine::Component {
public:
    static void Reflect(engine::Reflector<Busy>&) {}
    float value = 0;
    void FixedUpdate() override { value += 0.5f; }
    void Update() override { value += GetWorld()->time.deltaTime; }
    void LateUpdate() override { value *= 0.999f; }
};

class Pulse : public Busy {
public:
    static void Reflect(engine::Reflector<Pulse>&) {}
    int beats = 0;
    engine::Routine Beat() {
        for (;;) {
            co_await engine::Wait(0.05f);
            ++beats;
        }
    }
    void Start() override { StartRoutine(Beat(), "Beat"); }
};

void CoreFrame(benchmark::State& state) {
    engine::TypeRegistry::Instance().Register<Busy>("Busy");
    engine::TypeRegistry::Instance().Register<Pulse>("Pulse");
    engine::World world;
    engine::Scene& scene = world.CreateScene("Bench");
    for (int i = 0; i < state.range(0); ++i) {
        engine::Object& o = scene.CreateObject("Object " + std::to_string(i));
        o.AddComponent<Busy>();
        o.AddComponent<Busy>();
        o.AddComponent<Pulse>();
    }
    world.Tick(1.0f / 60);
    for (auto _ : state) world.Tick(1.0f / 60);  // the Time column is the cost of one frame
}
BENCHMARK(CoreFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
