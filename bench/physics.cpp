// The cost of one physics step of a stage-sized world: one bouncing ball, 25 static boxes (walls
// and platforms), 15 bodiless circle triggers (props) and 10 turning kinematic bars. The engine
// world is stepped through World::Tick (0.02 s: one fixed step, no other components); the same
// world built directly on Box2D is stepped with b2World::Step. Prints both and their ratio.
//
// A second world puts the engine's own overlap finding to work: 15 kinematic trigger boxes
// moving back and forth through 26 static boxes, 10 kinematic bars spinning on the spot and the
// ball rolling through. Box2D reports no overlap between two non-dynamic bodies, so the engine
// finds those itself; the raw run has the same bodies, shapes, speeds and step.
//
// Both raw runs read the pose of every awake moving body after each step, as any game drawing
// them must (the engine's step includes writing those poses to the transforms).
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

// Static boxes, kinematic bars spinning on the spot and the ball, for both worlds.
void AddBoxes(engine::Scene& scene, const std::vector<BoxSpec>& boxes) {
    for (const BoxSpec& b : boxes) {
        engine::Object& o = scene.CreateObject("Box");
        o.transform.SetPosition({b.x, b.y, 0});
        o.transform.SetLocalRotation(b.angle);
        auto& c = o.AddComponent<engine::BoxCollider2D>();
        c.SetSize({b.w, b.h});
        c.SetBounciness(1);
    }
}

void AddBars(engine::Scene& scene, const std::vector<Spot>& bars) {
    int i = 0;
    for (const Spot& s : bars) {
        engine::Object& o = scene.CreateObject("Bar");
        o.transform.SetPosition({s.x, s.y, 0});
        o.AddComponent<engine::BoxCollider2D>().SetSize({1.2f, 0.2f});
        auto& rb = o.AddComponent<engine::Rigidbody2D>();
        rb.SetBodyType(engine::RigidbodyType2D::Kinematic);
        rb.SetAngularVelocity(BarSpeed(i++));
    }
}

engine::Rigidbody2D* AddBall(engine::Scene& scene) {
    engine::Object& ball = scene.CreateObject("Ball");
    auto& c = ball.AddComponent<engine::CircleCollider2D>();
    c.SetRadius(kBallRadius);
    c.SetBounciness(0.8f);
    return &ball.AddComponent<engine::Rigidbody2D>();
}

void LaunchBall(engine::Rigidbody2D& ball) {
    ball.GetTransform().SetPosition({kBallX, kBallY, 0});
    ball.SetVelocity({kBallVx, kBallVy});
    ball.SetAngularVelocity(0);
}

struct EngineStage {
    engine::World world;
    EngineStage() {
        world.AddSystem<engine::Physics2D>();
        engine::Scene& scene = world.CreateScene("Stage");
        AddBoxes(scene, Boxes());
        for (const Spot& s : Triggers()) {
            engine::Object& o = scene.CreateObject("Prop");
            o.transform.SetPosition({s.x, s.y, 0});
            auto& c = o.AddComponent<engine::CircleCollider2D>();
            c.SetRadius(kTriggerRadius);
            c.SetTrigger(true);
        }
        AddBars(scene, Bars());
        ballBody = AddBall(scene);
        Launch();
    }
    void Launch() { LaunchBall(*ballBody); }
    void Tick() {
        if (++steps % kRelaunchSteps == 0) Launch();
        world.Tick(kStep);
    }
    engine::Rigidbody2D* ballBody = nullptr;
    int steps = 0;
};

// --- The same world on Box2D alone ---------------------------------------------------------------

// Static boxes, spinning kinematic bars and the ball as the engine's colliders and bodies make them.
void AddRawBoxes(b2World& world, const std::vector<BoxSpec>& boxes) {
    for (const BoxSpec& b : boxes) {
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
}

void AddRawBars(b2World& world, const std::vector<Spot>& bars) {
    int i = 0;
    for (const Spot& s : bars) {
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
}

b2Body* AddRawBall(b2World& world) {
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
    b2Body* ball = world.CreateBody(&def);
    ball->CreateFixture(&fd);
    return ball;
}

void LaunchRawBall(b2Body& ball) {
    ball.SetTransform({kBallX, kBallY}, 0);
    ball.SetLinearVelocity({kBallVx, kBallVy});
    ball.SetAngularVelocity(0);
    ball.SetAwake(true);
}

// What a game on Box2D alone does after each step, as the engine's write-back does: reads the pose
// of every awake body that can move (kept in a list of its own when the world is made), for drawing
// it; static bodies stay where they were put.
struct RawPoses {
    struct Pose {
        b2Vec2 position;
        float angle;
    };
    std::vector<b2Body*> moving;
    std::vector<Pose> poses;
    void Keep(b2World& world) {
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() != b2_staticBody) moving.push_back(b);
        }
        poses.reserve(moving.size());
    }
    void Read() {
        poses.clear();
        for (b2Body* b : moving) {
            if (b->IsAwake()) poses.push_back({b->GetPosition(), b->GetAngle()});
        }
        benchmark::DoNotOptimize(poses.data());
        benchmark::ClobberMemory();
    }
};

struct RawStage {
    b2World world{b2Vec2(0, -9.81f)};
    RawPoses drawn;
    RawStage() {
        AddRawBoxes(world, Boxes());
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
        AddRawBars(world, Bars());
        ball = AddRawBall(world);
        drawn.Keep(world);
        Launch();
    }
    void Launch() { LaunchRawBall(*ball); }
    void Step() {
        if (++steps % kRelaunchSteps == 0) Launch();
        world.Step(kStep, 8, 3);
        drawn.Read();
    }
    b2Body* ball = nullptr;
    int steps = 0;
};

// --- The kinematic-trigger world ---------------------------------------------------------------

// 4 walls and 22 platforms; the triggers slide along the rows of platforms and pass through them.
std::vector<BoxSpec> SlideBoxes() {
    std::vector<BoxSpec> boxes{{0, -10, 12, 1, 0}, {0, 10, 12, 1, 0}, {-6, 0, 1, 20, 0}, {6, 0, 1, 20, 0}};
    for (int row = 0; row < 11; ++row) {
        for (int col = 0; col < 2; ++col) {
            boxes.push_back({-2.5f + col * 5.0f + (row % 2) * 0.7f, -8.5f + row * 1.7f, 1.4f, 0.3f,
                             (col == 0 ? 10.0f : -10.0f) + row * 2.0f});
        }
    }
    return boxes;
}

struct Slider {
    float x, y, vx;
};

// Three columns of five; each slides 3 units (2.5 s at 1.2 units per second) and comes back.
std::vector<Slider> Sliders() {
    std::vector<Slider> sliders;
    for (int i = 0; i < 15; ++i) {
        const float vx = (i % 2 == 0 ? 1.2f : -1.2f) * (1.0f + 0.1f * static_cast<float>(i % 3));
        sliders.push_back({-3.5f + (i % 3) * 3.5f, -8.2f + (i / 3) * 3.4f, vx});
    }
    return sliders;
}

std::vector<Spot> SpinBars() {
    std::vector<Spot> spots;
    for (int i = 0; i < 10; ++i) spots.push_back({-4.0f + (i % 5) * 2.0f, (i < 5 ? -4.0f : 4.6f)});
    return spots;
}

constexpr int kSlideTurnSteps = 125;  // a slider turns round every 2.5 s
constexpr float kSliderHalf = 0.4f;

struct EngineSlideStage {
    engine::World world;
    EngineSlideStage() {
        world.AddSystem<engine::Physics2D>();
        engine::Scene& scene = world.CreateScene("Stage");
        AddBoxes(scene, SlideBoxes());
        for (const Slider& s : Sliders()) {
            engine::Object& o = scene.CreateObject("Slider");
            o.transform.SetPosition({s.x, s.y, 0});
            auto& c = o.AddComponent<engine::BoxCollider2D>();
            c.SetSize({2 * kSliderHalf, 2 * kSliderHalf});
            c.SetTrigger(true);
            auto& rb = o.AddComponent<engine::Rigidbody2D>();
            rb.SetBodyType(engine::RigidbodyType2D::Kinematic);
            rb.SetVelocity({s.vx, 0});
            sliders.push_back(&rb);
        }
        AddBars(scene, SpinBars());
        ballBody = AddBall(scene);
        Launch();
    }
    void Launch() { LaunchBall(*ballBody); }
    void Tick() {
        ++steps;
        if (steps % kRelaunchSteps == 0) Launch();
        if (steps % kSlideTurnSteps == 0) {
            for (engine::Rigidbody2D* rb : sliders) rb->SetVelocity(-rb->Velocity());
        }
        world.Tick(kStep);
    }
    std::vector<engine::Rigidbody2D*> sliders;
    engine::Rigidbody2D* ballBody = nullptr;
    int steps = 0;
};

struct RawSlideStage {
    b2World world{b2Vec2(0, -9.81f)};
    RawPoses drawn;
    RawSlideStage() {
        AddRawBoxes(world, SlideBoxes());
        for (const Slider& s : Sliders()) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            def.allowSleep = false;
            def.position.Set(s.x, s.y);
            def.linearVelocity.Set(s.vx, 0);
            def.angularDamping = 0.05f;
            b2PolygonShape shape;
            shape.SetAsBox(kSliderHalf, kSliderHalf);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.isSensor = true;
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&fd);
            sliders.push_back(body);
        }
        AddRawBars(world, SpinBars());
        ball = AddRawBall(world);
        drawn.Keep(world);
        Launch();
    }
    void Launch() { LaunchRawBall(*ball); }
    void Step() {
        ++steps;
        if (steps % kRelaunchSteps == 0) Launch();
        if (steps % kSlideTurnSteps == 0) {
            for (b2Body* b : sliders) b->SetLinearVelocity(-b->GetLinearVelocity());
        }
        world.Step(kStep, 8, 3);
        drawn.Read();
    }
    std::vector<b2Body*> sliders;
    b2Body* ball = nullptr;
    int steps = 0;
};

// --- Benchmarks ---------------------------------------------------------------------------------

template <class Stage>
void EngineSteps(benchmark::State& state) {
    Stage stage;
    for (int i = 0; i < 50; ++i) stage.Tick();
    for (auto _ : state) stage.Tick();
}

template <class Stage>
void RawSteps(benchmark::State& state) {
    Stage stage;
    for (int i = 0; i < 50; ++i) stage.Step();
    for (auto _ : state) stage.Step();
}

void EngineStep(benchmark::State& state) {
    EngineSteps<EngineStage>(state);
}
BENCHMARK(EngineStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void RawBox2DStep(benchmark::State& state) {
    RawSteps<RawStage>(state);
}
BENCHMARK(RawBox2DStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void EngineTriggerStep(benchmark::State& state) {
    EngineSteps<EngineSlideStage>(state);
}
BENCHMARK(EngineTriggerStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void RawBox2DTriggerStep(benchmark::State& state) {
    RawSteps<RawSlideStage>(state);
}
BENCHMARK(RawBox2DTriggerStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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
template <class Engine, class Raw>
void PrintInterleaved(const char* title, const char* figure) {
    constexpr int kRounds = 101;
    constexpr int kStepsPerRound = 2000;
    Engine engineStage;
    Raw rawStage;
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
    const double engineMedian = median(engineTimes), rawMedian = median(rawTimes), ratio = median(ratios);
    std::printf(
        "%s, interleaved (median of %d rounds): engine %.2f us per fixed step, raw Box2D %.2f us, "
        "ratio %.3f\n",
        title, kRounds, engineMedian, rawMedian, ratio);
    std::printf("figure %s_engine_step: %.3f us\n", figure, engineMedian);
    std::printf("figure %s_raw_step: %.3f us\n", figure, rawMedian);
    std::printf("figure %s_ratio: %.4f x\n", figure, ratio);
}

}  // namespace

int main(int argc, char** argv) {
    // As the game does at start: the physics components are known to the type registry.
    engine::RegisterPhysicsTypes();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto printRatio = [&](const char* title, const char* engineName, const char* rawName) {
        const auto engine = reporter.micros.find(engineName);
        const auto raw = reporter.micros.find(rawName);
        if (engine != reporter.micros.end() && raw != reporter.micros.end() && raw->second > 0) {
            std::printf("%s: engine %.2f us per fixed step, raw Box2D %.2f us, ratio %.3f\n", title,
                        engine->second, raw->second, engine->second / raw->second);
        }
    };
    printRatio("bouncing ball", "EngineStep", "RawBox2DStep");
    printRatio("kinematic triggers", "EngineTriggerStep", "RawBox2DTriggerStep");
    PrintInterleaved<EngineStage, RawStage>("bouncing ball", "physics");
    PrintInterleaved<EngineSlideStage, RawSlideStage>("kinematic triggers", "physics_triggers");
    benchmark::Shutdown();
    return 0;
}
