// A wind draws the ball onto its centre and pushes it off on the physics steps: where the ball is
// and how fast it goes after a given number of steps does not hang on how the frames fall, and a
// stage whose solution chains winds is won whether the frames come steadily or some of them are
// long ones, as on a phone that drops frames.
#include <cmath>
#include <map>
#include <vector>

#include "game/stage/StageTestWorld.h"
#include "tools/stagecheck/StageCheck.h"

using namespace game;
using namespace stagetest;

namespace {

constexpr float k60Hz = 1.0f / 60.0f;

struct FramePattern {
    const char* name;
    std::vector<float> frames;  // frame lengths, repeated
};

const FramePattern kPatterns[] = {
    {"steady 60 Hz", {k60Hz}},
    {"every 7th frame 0.1 s", {k60Hz, k60Hz, k60Hz, k60Hz, k60Hz, k60Hz, 0.1f}},
    {"0.1 s frames", {0.1f}},
    {"steady 30 Hz", {1.0f / 30.0f}},
    {"0.05 s, then two 60 Hz frames", {0.05f, k60Hz, k60Hz}},
};

struct BallState {
    engine::Vec2 position;
    engine::Vec2 velocity;
};

constexpr engine::Vec2 kWindCentre{2, 3};
constexpr float kWindForce = 50;

// The ball (no gravity in the rig, moving at (1, 0)) touches a wind whose up is -x; returns its
// state at the end of every frame, by the number of physics steps run since the touch, up to
// `steps`.
std::map<int, BallState> DrawAndPush(const FramePattern& pattern, int steps) {
    StageRig w;
    w.BuildRig();
    engine::Object& wind = w.Wind("Wind", kWindCentre, kWindForce);
    wind.transform.SetLocalRotation(90);
    w.Begin();
    w.Release();
    w.body->SetVelocity({1, 0});
    engine::World& world = w.game.GetWorld();
    const double touched = world.time.fixedTime;
    w.Touch(wind, tags::kWind);
    std::map<int, BallState> states;
    for (std::size_t frame = 0;; ++frame) {
        world.Tick(pattern.frames[frame % pattern.frames.size()]);
        const int k =
            static_cast<int>(std::lround((world.time.fixedTime - touched) / world.time.fixedDeltaTime));
        if (k > steps) break;
        states[k] = {w.ball->transform.Position().XY(), w.body->Velocity()};
    }
    return states;
}

TEST(WindTiming, TheDrawAndThePushComeOnTheSamePhysicsStepsWhateverTheFrameTimes) {
    const int drawSteps = static_cast<int>(std::lround(ConGameScene::kWindPullSeconds / 0.02f));
    const int steps = drawSteps + 3;
    const auto steady = DrawAndPush(kPatterns[0], steps);
    for (int k = 1; k <= steps; ++k) ASSERT_EQ(steady.count(k), 1u) << "60 Hz frames see every step: " << k;
    // Held while drawn (no drift from its own speed), on the centre at the end of the draw, pushed
    // off along the wind's up direction from there the step after.
    for (int k = 1; k <= drawSteps; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(steady.at(k).velocity.x, 0, 1e-5);
        EXPECT_NEAR(steady.at(k).velocity.y, 0, 1e-5);
    }
    EXPECT_NEAR(steady.at(drawSteps).position.x, kWindCentre.x, 1e-4);
    EXPECT_NEAR(steady.at(drawSteps).position.y, kWindCentre.y, 1e-4);
    for (int k = drawSteps + 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(steady.at(k).velocity.x, -kWindForce, 1e-3);
        EXPECT_NEAR(steady.at(k).position.x, kWindCentre.x - kWindForce * 0.02f * (k - drawSteps), 1e-3);
        EXPECT_NEAR(steady.at(k).position.y, kWindCentre.y, 1e-4);
    }

    for (const FramePattern& p : kPatterns) {
        SCOPED_TRACE(p.name);
        for (const auto& [k, state] : DrawAndPush(p, steps)) {
            SCOPED_TRACE(k);
            const BallState& want = steady.at(k);
            EXPECT_NEAR(state.position.x, want.position.x, 1e-4);
            EXPECT_NEAR(state.position.y, want.position.y, 1e-4);
            EXPECT_NEAR(state.velocity.x, want.velocity.x, 1e-4);
            EXPECT_NEAR(state.velocity.y, want.velocity.y, 1e-4);
        }
    }
}

// Another rule takes the ball while a wind draws it: the draw stops there and no push follows.
struct TakenDuringTheDraw {
    const char* name;
    void (*take)(StageRig&);
    engine::Vec2 restsAt;
};

const TakenDuringTheDraw kTaken[] = {
    {"a thunder-in hole",
     [](StageRig& w) {
         engine::Object* hole = w.game.GetWorld().Find("In");
         w.Touch(*hole, tags::kMineIn);
     },
     {3, 1}},
    {"a reset", [](StageRig& w) { w.con->Init(); }, {-1, 4}},
};

TEST(WindTiming, ABallTakenByAnotherRuleDuringTheDrawIsNotPushed) {
    for (const TakenDuringTheDraw& c : kTaken) {
        SCOPED_TRACE(c.name);
        StageRig w;
        w.BuildRig();
        engine::Object& wind = w.Wind("Wind", kWindCentre, kWindForce);
        w.MineIn("In", {3, 1}, 0);
        w.Begin();
        w.Release();
        w.body->SetVelocity({1, 0});
        w.Touch(wind, tags::kWind);
        w.game.Step(2);  // part of the way to the centre
        c.take(w);
        w.game.Advance(0.3);  // well past the end of the draw (the thunder transfer waits 1 s)
        EXPECT_NEAR(w.ball->transform.Position().x, c.restsAt.x, 1e-3);
        EXPECT_NEAR(w.ball->transform.Position().y, c.restsAt.y, 1e-3);
        EXPECT_NEAR(w.body->Velocity().x, 0, 1e-5);
        EXPECT_NEAR(w.body->Velocity().y, 0, 1e-5);
    }
}

// "Chapter 01 4" sends the ball through three winds in a row; with a long frame soon after the
// first wind's contact the ball used to drift off the wind's centre, hit the wall beside it and
// come out too slow to reach the second wind.
struct StutterPattern {
    const char* name;
    int longEvery;  // every Nth frame is a long one; 0 = steady 1/60 s frames
    float longSeconds;
};

constexpr StutterPattern kStutters[] = {
    {"steady 60 Hz", 0, 0.0f},
    {"every 5th frame 0.1 s", 5, 0.1f},
    {"every 7th frame 0.1 s", 7, 0.1f},
    {"every 11th frame 0.1 s", 11, 0.1f},
    {"every 23rd frame 0.1 s", 23, 0.1f},
    {"every 97th frame 0.1 s", 97, 0.1f},
    {"every 7th frame 0.05 s", 7, 0.05f},
};

TEST(WindTiming, AChainOfWindsIsWonWhateverTheFrameTimes) {
    const stagecheck::CheckOptions base;
    const stagecheck::Solution solution =
        stagecheck::ReadSolution(stagecheck::SolutionFile(base.assets, "Chapter 01 4"));
    for (const StutterPattern& p : kStutters) {
        SCOPED_TRACE(p.name);
        stagecheck::CheckOptions options;
        options.stageAlone = true;
        options.stutterEvery = p.longEvery;
        options.stutterSeconds = p.longSeconds;
        const stagecheck::StageResult result = stagecheck::PlayStage(solution, options);
        EXPECT_TRUE(result.error.empty()) << result.error;
        EXPECT_TRUE(result.won) << "ending: " << result.ending;
        EXPECT_EQ(result.fragments, result.expected);
    }
}

}  // namespace
