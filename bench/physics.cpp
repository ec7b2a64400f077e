// The cost of one physics step of a stage-sized world: one bouncing ball, 25 static boxes (walls
// and platforms), 15 bodiless circle triggers (props) and 10 turning kinematic bars. The engine
// world is stepped through World::Tick (0.02 s: one fixed step, no other components); the same
// world built directly on Box2D is stepped with b2World::Step. Prints both and their ratio.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr float kStep = 0.02f;
// The ball is thrown in again every 5 s of play, so it keeps moving and hitting things (both
// worlds do this the same way: a move by code and a new velocity).
constexpr int kRelaunchSteps = 250;
constexpr float kBallX = 0.3f, kBallY = 8;
constexpr float kBallVx = 4, kBallVy = 7;

struct BoxSpec {
    float x, y, w, h, angle;
};
struct Spot {
    float x, y;
};

// Four walls and 21 platforms inside a 12 x 20 frame.
std::vector<BoxSpec> Boxes() {
    std::vector<BoxSpec> boxes{{0, -10, 12, 1, 0}, {0, 10, 12, 1, 0}, {-6, 0, 1, 20, 0}, {6, 0, 1, 20, 0}};
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 3; ++col) {
            boxes.push_back({-3.5f + col * 3.5f + (row % 2) * 0.8f, -8 + row * 2.6f, 1.6f, 0.3f,
                             (col - 1) * 15.0f + row * 3.0f});
        }
    }
    return boxes;
}

// Props sit in the gaps; two of them touch a wall, as props dropped next to one do.
std::vector<Spot> Triggers() {
    std::vector<Spot> spots;
    for (int i = 0; i < 13; ++i) spots.push_back({-4.0f + (i % 5) * 2.0f, -6.7f + (i / 5) * 5.2f});
    spots.push_back({-5.3f, 4});
    spots.push_back({5.3f, -3});
    return spots;
}

std::vector<Spot> Bars() {
    std::vector<Spot> spots;
    for (int i = 0; i < 10; ++i)
        spots.push_back({-3.0f + (i % 5) * 1.5f, (i < 5 ? -4.0f : 6.0f) + (i % 2) * 0.6f});
    return spots;
}

constexpr float kTriggerRadius = 0.6f;
constexpr float kBallRadius = 0.5f;
float BarSpeed(int i) {
    return 60.0f + 15.0f * static_cast<float>(i % 4);
}  // degrees per second

// --- The world on the engine ---------------------------------------------------------------

struct EngineStage {
    engine::World world;
    EngineStage() {
        world.AddSystem<engine::Physics2D>();
        engine::Scene& scene = world.CreateScene("Stage");
        for (const BoxSpec& b : Boxes()) {
            engine::Object& o = scene.CreateObject("Box");
            o.transform.SetPosition({b.x, b.y, 0});
            o.transform.SetLocalRotation(b.angle);
            auto& c = o.AddComponent<engine::BoxCollider2D>();
            c.SetSize({b.w, b.h});
            c.SetBounciness(1);
        }
        for (const Spot& s : Triggers()) {
            engine::Object& o = scene.CreateObject("Prop");
            o.transform.SetPosition({s.x, s.y, 0});
            auto& c = o.AddComponent<engine::CircleCollider2D>();
            c.SetRadius(kTriggerRadius);
            c.SetTrigger(true);
        }
        int i = 0;
        for (const Spot& s : Bars()) {
            engine::Object& o = scene.CreateObject("Bar");
            o.transform.SetPosition({s.x, s.y, 0});
            o.AddComponent<engine::BoxCollider2D>().SetSize({1.2f, 0.2f});
            auto& rb = o.AddComponent<engine::Rigidbody2D>();
            rb.SetBodyType(engine::RigidbodyType2D::Kinematic);
            rb.SetAngularVelocity(BarSpeed(i++));
        }
        engine::Object& ball = scene.CreateObject("Ball");
        auto& c = ball.AddComponent<engine::CircleCollider2D>();
        c.SetRadius(kBallRadius);
        c.SetBounciness(0.8f);
        ballBody = &ball.AddComponent<engine::Rigidbody2D>();
        Launch();
    }
    void Launch() {
        ballBody->GetTransform().SetPosition({kBallX, kBallY, 0});
        ballBody->SetVelocity({kBallVx, kBallVy});
        ballBody->SetAngularVelocity(0);
    }
    void Tick() {
        if (++steps % kRelaunchSteps == 0) Launch();
        world.Tick(kStep);
    }
    engine::Rigidbody2D* ballBody = nullptr;
    int steps = 0;
};

// --- The same world on Box2D alone ---------------------------------------------------------------

struct RawStage {
    b2World world{b2Vec2(0, -9.81f)};
    RawStage() {
        for (const BoxSpec& b : Boxes()) {
            b2BodyDef def;
            def.position.Set(b.x, b.y);
            def.angle = b.angle * engine::kDeg2Rad;
            b2PolygonShape shape;
            shape.SetAsBox(b.w / 2, b.h / 2);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.restitution = 1;
            world.CreateBody(&def)->CreateFixture(&fd);
        }
        for (const Spot& s : Triggers()) {
            b2BodyDef def;
            def.position.Set(s.x, s.y);
            b2CircleShape shape;
            shape.m_radius = kTriggerRadius;
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.isSensor = true;
            world.CreateBody(&def)->CreateFixture(&fd);
        }
        int i = 0;
        for (const Spot& s : Bars()) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            def.allowSleep = false;
            def.position.Set(s.x, s.y);
            def.angularVelocity = BarSpeed(i++) * engine::kDeg2Rad;
            def.angularDamping = 0.05f;
            b2PolygonShape shape;
            shape.SetAsBox(0.6f, 0.1f);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 1;
            fd.friction = 0.4f;
            world.CreateBody(&def)->CreateFixture(&fd);
        }
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.angularDamping = 0.05f;
        b2CircleShape shape;
        shape.m_radius = kBallRadius;
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.friction = 0.4f;
        fd.restitution = 0.8f;
        ball = world.CreateBody(&def);
        ball->CreateFixture(&fd);
        Launch();
    }
    void Launch() {
        ball->SetTransform({kBallX, kBallY}, 0);
        ball->SetLinearVelocity({kBallVx, kBallVy});
        ball->SetAngularVelocity(0);
        ball->SetAwake(true);
    }
    void Step() {
        if (++steps % kRelaunchSteps == 0) Launch();
        world.Step(kStep, 8, 3);
    }
    b2Body* ball = nullptr;
    int steps = 0;
};

void EngineStep(benchmark::State& state) {
    EngineStage stage;
    for (int i = 0; i < 50; ++i) stage.Tick();
    for (auto _ : state) stage.Tick();
}
BENCHMARK(EngineStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void RawBox2DStep(benchmark::State& state) {
    RawStage stage;
    for (int i = 0; i < 50; ++i) stage.Step();
    for (auto _ : state) stage.Step();
}
BENCHMARK(RawBox2DStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Keeps the time per iteration of each benchmark to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // One figure per benchmark: the mean when repeated.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
            micros[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Alternates short runs of both worlds and takes the median of the per-round figures, so that a
// busy machine slows both alike.
void PrintInterleaved() {
    constexpr int kRounds = 101;
    constexpr int kStepsPerRound = 2000;
    EngineStage engineStage;
    RawStage rawStage;
    std::vector<double> engineTimes, rawTimes, ratios;
    using Clock = std::chrono::steady_clock;
    const auto micros = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    for (int round = 0; round < kRounds; ++round) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kStepsPerRound; ++i) engineStage.Tick();
        const auto t1 = Clock::now();
        for (int i = 0; i < kStepsPerRound; ++i) rawStage.Step();
        const auto t2 = Clock::now();
        engineTimes.push_back(micros(t1 - t0) / kStepsPerRound);
        rawTimes.push_back(micros(t2 - t1) / kStepsPerRound);
        ratios.push_back(engineTimes.back() / rawTimes.back());
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "interleaved (median of %d rounds): engine %.2f us per fixed step, raw Box2D %.2f us, ratio %.3f\n",
        kRounds, median(engineTimes), median(rawTimes), median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto engine = reporter.micros.find("EngineStep");
    const auto raw = reporter.micros.find("RawBox2DStep");
    if (engine != reporter.micros.end() && raw != reporter.micros.end() && raw->second > 0) {
        std::printf("engine %.2f us per fixed step, raw Box2D %.2f us, ratio %.3f\n", engine->second,
                    raw->second, engine->second / raw->second);
    }
    PrintInterleaved();
    benchmark::Shutdown();
    return 0;
}
