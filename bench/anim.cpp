// Cost of the animation phase: N objects, each with an Animator playing a looping 0.5 s clip that moves
// and turns the object, blinks a child and fires an event every pass; one World::Tick (one frame of
// 1/60 s) per iteration with only the AnimationSystem installed. Every 45 frames each animator also
// gets a trigger that sends it through an any-state transition, so transitions are part of the cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace {

class Counter : public engine::Component {
public:
    int passes = 0;
    static void Reflect(engine::Reflector<Counter>& r) { r.Method("Pass", &Counter::Pass); }
    void Pass(std::string) { ++passes; }
};

constexpr const char* kController = R"J({ "format": 1,
  "parameters": { "Again": "trigger" }, "default": "Idle",
  "states": { "Idle": { "clip": { "loop": true, "length": 0.5,
      "curves": [ { "property": "position", "keys": [[0, [0, 0]], [0.25, [0.5, 1]], [0.5, [0, 0]]] },
                  { "property": "rotation", "keys": [[0, 0], [0.5, 360]] },
                  { "path": "Glow", "property": "active", "keys": [[0, true], [0.25, false]] } ],
      "events": [ { "time": 0.5, "method": "Pass", "arg": "idle" } ] } } },
  "any": [ { "to": "Idle", "when": ["Again"] } ] })J";

void BM_AnimatorsPlayingLoopingClips(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("yamakaze-bench-anim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "blink.json") << kController;
    engine::RegisterAnimTypes();
    engine::TypeRegistry::Instance().Register<Counter>("BenchCounter");
    {
        engine::AnimatorLibrary library(dir);
        engine::World world;
        auto& animation = world.AddSystem<engine::AnimationSystem>(&library);
        engine::Scene& scene = world.CreateScene("Bench");
        std::vector<engine::Animator*> animators;
        std::vector<Counter*> counters;
        for (int i = 0; i < state.range(0); ++i) {
            engine::Object& o = scene.CreateObject("Prop " + std::to_string(i));
            o.transform.AddChild(std::make_unique<engine::Object>("Glow"));
            counters.push_back(&o.AddComponent<Counter>());
            auto animator = std::make_unique<engine::Animator>();
            animator->controller = "blink";
            animators.push_back(&static_cast<engine::Animator&>(o.AddComponent(std::move(animator))));
        }
        int frame = 0;
        for (auto _ : state) {
            if (++frame % 45 == 0) {
                for (auto* a : animators) a->SetTrigger("Again");
            }
            world.Tick(1.0f / 60.0f);
        }
        int passes = 0;
        for (auto* c : counters) passes += c->passes;
        state.counters["animators"] = static_cast<double>(animation.Count());
        state.counters["events"] = passes;
        state.counters["errors"] = static_cast<double>(world.Errors().size());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_AnimatorsPlayingLoopingClips)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
