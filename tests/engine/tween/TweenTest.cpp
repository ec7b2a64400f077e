/*
 * Runs tweens frame by frame in a small world and checks when they start, move, finish and call
 * back. The fixture ticks at 1/60 s, so durations turn into frame counts (0.5 s is 30 frames), and
 * many tests look at the frame before the end as well as the last one. Tweens are started through
 * the static Tweens functions, which find the world's TweenSystem through their target; the
 * returned handle can outlive its tween. Further tests cover killing, destroyed targets, callbacks
 * that change other tweens, and routines that wait for an end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Stands in for a sprite renderer or an interface graphic: a component with a colour.
class Tint : public Component {
public:
    engine::Color color = Color::White();
    static void Reflect(Reflector<Tint>& r) { r.Field("color", &Tint::color); }
};

// A colour tween that reaches the component only through its getter and setter. Both lambdas hold
// a reference to the tint, and passing the tint as target is what ties the tween to that component
// for Kill and IsTweening.
Tween FadeOut(Tint& tint, float seconds) {
    return Tweens::Color(
        tint, [&tint] { return tint.color; }, [&tint](engine::Color c) { tint.color = c; }, Color::Clear(),
        seconds);
}

class TweenTest : public testing::Test {
protected:
    // Runs before each test, so the same types are registered repeatedly in one process. Tint must
    // be known before a test adds one to an object.
    TweenTest() {
        RegisterTweenTypes();
        TypeRegistry::Instance().Register<Tint>("Tint");
    }
    // Advances by whole frames of 1/60 s of unscaled time; timeScale decides how much of it the
    // tweens see.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.0f / 60.0f);
    }
    Object& Make(std::string name, Vec3 at = {}) {
        Object& o = scene.CreateObject(std::move(name));
        o.transform.SetLocalPosition(at);
        return o;
    }

    // The order of these members matters: the system, the scene and the ball are created from the
    // ones above them while the fixture is constructed.
    World world;
    TweenSystem& tweens = world.AddSystem<TweenSystem>(world);
    Scene& scene = world.CreateScene("Test");
    Object& ball = Make("Ball");
    int completions = 0;
    // Tests that loop over cases set completions back to 0 themselves, as the count runs on for
    // the whole test.
    std::function<void()> countCompletion = [this] { ++completions; };
};

void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST_F(TweenTest, EachKindReachesItsEndValueOnTheLastFrameWithTheDefaultEase) {
    // The ball hangs under a parent at (10, 0): world and local moves differ.
    Object& parent = Make("Parent", {10, 0, 0});
    // With false the ball keeps its local position, so local (1, 2, 3) becomes (11, 2, 3) in the
    // world. Move must end at the world target, MoveLocal at the local one.
    ball.transform.SetParent(&parent.transform, false);
    ball.transform.SetLocalPosition({1, 2, 3});
    ball.transform.SetLocalRotation(0);

    // One kind of tween: how to start it, and how to read the value it drives. Rotation is put
    // into x so that a single comparison serves them all.
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> start;
        std::function<Vec3(Transform&)> read;
        Vec3 from, to;
    };
    const Case cases[] = {
        {"Move",
         [](Transform& t) {
             return Tweens::Move(t, {4, 6, 3}, 0.5f);
         },
         [](Transform& t) { return t.Position(); },
         {11, 2, 3},
         {4, 6, 3}},
        {"MoveLocal",
         [](Transform& t) {
             return Tweens::MoveLocal(t, {-1, 0, 5}, 0.5f);
         },
         [](Transform& t) { return t.LocalPosition(); },
         {1, 2, 3},
         {-1, 0, 5}},
        {"MoveLocalX",
         [](Transform& t) { return Tweens::MoveLocalX(t, -7, 0.5f); },
         [](Transform& t) { return t.LocalPosition(); },
         {1, 2, 3},
         {-7, 2, 3}},
        {"RotateLocal",
         [](Transform& t) { return Tweens::RotateLocal(t, -360, 0.5f); },
         [](Transform& t) {
             return Vec3{t.LocalRotation(), 0, 0};
         },
         {0, 0, 0},
         {-360, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ball.transform.SetLocalPosition({1, 2, 3});
        ball.transform.SetLocalRotation(0);
        const Tween tween = c.start(ball.transform).OnComplete(countCompletion);
        completions = 0;
        Frames(15);  // half the time: OutQuad is 3/4 of the way
        // For Move the x is 11 + (4 - 11) * 0.75 = 5.75. The default ease is checked here too,
        // since a linear tween would be at 7.5.
        ExpectNear(c.read(ball.transform), c.from + (c.to - c.from) * 0.75f);
        Frames(14);
        // Frame 29 of 30: neither the end value nor the callback may come a frame early.
        EXPECT_NE(c.read(ball.transform), c.to);
        EXPECT_EQ(completions, 0);
        Frames(1);  // 30 frames of 1/60 s
        // Compared exactly, because the last frame must set the end value itself and not a rounded
        // interpolation.
        EXPECT_EQ(c.read(ball.transform), c.to) << "exactly the end value";
        EXPECT_EQ(completions, 1);
        // A finished tween is dropped by default, so its handle turns inactive and the object
        // counts as free again.
        EXPECT_FALSE(tween.IsActive());
        EXPECT_FALSE(Tweens::IsTweening(ball));
    }
}

TEST_F(TweenTest, MoveLocalXLeavesYAndZToOthers) {
    Tweens::MoveLocalX(ball.transform, 8, 0.5f).SetEase(Ease::Linear);
    for (int i = 1; i <= 30; ++i) {
        // Plays another script that writes y and z in each frame. The tween has to keep the
        // current values of both; writing back those from its start would undo this.
        ball.transform.SetLocalPosition({ball.transform.LocalPosition().x, static_cast<float>(i), -1});
        Frames(1);
    }
    EXPECT_EQ(ball.transform.LocalPosition(), (Vec3{8, 30, -1}));
}

TEST_F(TweenTest, RotationTurnsNumericallyAndEndlessLoopsRestartFromTheStartAngle) {
    ball.transform.SetLocalRotation(0);
    const Tween spin = Tweens::RotateLocal(ball.transform, -360, 1.0f)
                           .SetEase(Ease::Linear)
                           .SetLoops(-1)
                           .OnComplete(countCompletion);
    Frames(30);
    EXPECT_NEAR(ball.transform.LocalRotation(), -180, 1e-3) << "not the shortest way round";
    Frames(600 + 15);  // ten more turns and a quarter
    // 645 frames at 60 per turn are 10.75 turns, and the last three quarters give -270. Had each
    // loop started from where the previous one ended, the angle would be far lower.
    EXPECT_NEAR(ball.transform.LocalRotation(), -270, 1e-2);
    EXPECT_TRUE(spin.IsPlaying());
    EXPECT_TRUE(Tweens::IsTweening(ball.transform));
    EXPECT_EQ(completions, 0);

    // Kill returns how many tweens it stopped. An endless one has no other end here, and stopping
    // it does not count as completion.
    EXPECT_EQ(Tweens::Kill(ball), 1);  // stopped where it is
    Frames(30);
    EXPECT_NEAR(ball.transform.LocalRotation(), -270, 1e-2);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Tweens::MoveLocalX(ball.transform, 10, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.2f)
        .OnComplete(countCompletion);
    // Asked before the first frame, while nothing has moved yet.
    EXPECT_TRUE(Tweens::IsTweening(ball)) << "waiting out the delay counts as tweening";
    Frames(6);
    ball.transform.SetLocalPosition({4, 0, 0});  // moved during the delay: the tween starts from here
    Frames(6);
    EXPECT_FLOAT_EQ(ball.transform.LocalPosition().x, 4);
    Frames(15);
    // The delay of 12 frames is over and 15 of 30 have passed: halfway from 4 to 10 is 7. A start
    // value read at creation would give 5.
    EXPECT_NEAR(ball.transform.LocalPosition().x, 7, 1e-3);
    Frames(14);
    EXPECT_EQ(completions, 0);
    Frames(1);  // 0.2 s + 0.5 s = 42 frames
    EXPECT_EQ(ball.transform.LocalPosition().x, 10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TwoLoopsRestartOnceThenCompleteOnce) {
    Tweens::MoveLocalX(ball.transform, 1, 0.5f).SetEase(Ease::Linear).SetLoops(2).OnComplete(countCompletion);
    Frames(15);
    EXPECT_NEAR(ball.transform.LocalPosition().x, 0.5f, 1e-3);
    Frames(15);
    // Frame 30 ends the first loop and already shows the start of the second, so the end value 1
    // is not seen between them. Completion waits for the last loop, at frame 60.
    EXPECT_NEAR(ball.transform.LocalPosition().x, 0, 1e-3) << "the second loop starts from the start value";
    EXPECT_EQ(completions, 0);
    Frames(15);
    EXPECT_NEAR(ball.transform.LocalPosition().x, 0.5f, 1e-3);
    Frames(14);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(ball.transform.LocalPosition().x, 1);
    EXPECT_EQ(completions, 1);
    Frames(60);
    EXPECT_EQ(completions, 1);
    // The system has let go of the finished tween, not just stopped moving it.
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesOnRequest) {
    // What a kill halfway through a move from 0 to 10 leaves behind: x stays at 5 without a
    // callback, or jumps to 10 and runs it once.
    struct Case {
        bool complete;
        float x;
        int completions;
    };
    for (const Case c : {Case{false, 5, 0}, Case{true, 10, 1}}) {
        SCOPED_TRACE(c.complete ? "completing" : "not completing");
        completions = 0;
        ball.transform.SetLocalPosition({});
        Tweens::MoveLocalX(ball.transform, 10, 1.0f).SetEase(Ease::Linear).OnComplete(countCompletion);
        Frames(30);
        EXPECT_EQ(Tweens::Kill(ball.transform, c.complete), 1);
        EXPECT_NEAR(ball.transform.LocalPosition().x, c.x, 1e-3);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(Tweens::IsTweening(ball));
        // Long enough for the tween to have ended by itself, which shows that it neither moves on
        // nor completes a second time.
        Frames(60);
        EXPECT_NEAR(ball.transform.LocalPosition().x, c.x, 1e-3);
        EXPECT_EQ(completions, c.completions) << "on-complete runs at most once";
    }
}

// Targets differ in reach: an object covers the tweens on its transform and its components, while
// a component or transform covers just its own.
TEST_F(TweenTest, KillByObjectReachesItsTransformAndComponentsWhileOtherTargetsAreExact) {
    Tint& tint = ball.AddComponent<Tint>();
    Object& other = Make("Other");
    FadeOut(tint, 1.0f);
    const Tween move = Tweens::Move(ball.transform, {5, 5}, 1.0f);
    const Tween elsewhere = Tweens::Move(other.transform, {5, 5}, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(tint));
    EXPECT_TRUE(Tweens::IsTweening(ball.transform));

    EXPECT_EQ(Tweens::Kill(tint), 1) << "a component target matches that component only";
    EXPECT_TRUE(move.IsPlaying());
    EXPECT_FALSE(Tweens::IsTweening(tint));
    EXPECT_TRUE(Tweens::IsTweening(ball)) << "the transform tween is still running";

    FadeOut(tint, 1.0f);
    EXPECT_EQ(Tweens::Kill(ball), 2) << "the whole object: transform and component";
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(elsewhere.IsPlaying());
    // Nothing is left to stop, so a repeated kill is harmless and returns 0.
    EXPECT_EQ(Tweens::Kill(ball), 0);
}

TEST_F(TweenTest, ColourTweenGoesThroughItsAccessors) {
    Tint& tint = ball.AddComponent<Tint>();
    tint.color = {1, 1, 1, 1};
    FadeOut(tint, 0.2f).SetEase(Ease::Linear);
    Frames(6);
    // White fades to clear, whose red is 0 as well as its alpha, so after 6 of 12 frames both
    // stand at one half.
    EXPECT_NEAR(tint.color.a, 0.5f, 1e-3);
    EXPECT_NEAR(tint.color.r, 0.5f, 1e-3);
    Frames(6);
    EXPECT_EQ(tint.color, Color::Clear());

    const Tween broken = Tweens::Color(
        tint, nullptr, [](engine::Color) {}, Color::Black(), 1.0f);
    EXPECT_FALSE(broken.IsActive()) << "no getter: not started, and the handle is inert";
    // Calls on an inert handle do nothing, so a caller can chain settings without first checking
    // whether the tween was started.
    broken.SetEase(Ease::InBack).Kill(true);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
    Tweens::MoveLocalX(ball.transform, 1, 0.5f).SetEase(Ease::Linear).OnComplete(countCompletion);
    // Needs 0.1 s of delay and 0.1 s of movement, 12 frames of game time, so it is still waiting
    // when time stops after 3.
    Tweens::MoveLocalX(Make("Late").transform, 1, 0.1f).SetDelay(0.1f).OnComplete(countCompletion);
    Frames(3);
    const float x = ball.transform.LocalPosition().x;
    world.time.timeScale = 0;
    Frames(120);
    EXPECT_EQ(ball.transform.LocalPosition().x, x);
    EXPECT_EQ(completions, 0);
    world.time.timeScale = 1;
    // 3 + 26 = 29 frames of game time: the late tween is done, the ball's needs one more. The 120
    // frozen frames count for neither.
    Frames(26);
    EXPECT_EQ(completions, 1) << "the delayed tween: 0.2 s of game time";
    Frames(1);
    EXPECT_EQ(completions, 2) << "30 frames of game time in all";
}

TEST_F(TweenTest, DestroyedTargetsStopQuietly) {
    Object& doomed = Make("Doomed");
    Tint& tint = Make("Tinted").AddComponent<Tint>();
    const Tween move = Tweens::Move(doomed.transform, {3, 3}, 0.5f).OnComplete(countCompletion);
    const Tween fade = FadeOut(tint, 0.5f).OnComplete(countCompletion);
    Frames(10);
    // One target goes with its whole object, the other as a single component whose object stays.
    // Both tweens must end without a callback, an error or a further call to the accessors.
    world.Destroy(doomed);
    world.Destroy(tint);
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);
    EXPECT_TRUE(world.Errors().empty());
    move.Complete();  // handles outlive their tweens harmlessly
    fade.Restart();
}

TEST_F(TweenTest, KeptTweenCanBeRestartedAndRewound) {
    // SetAutoKill(false) keeps the tween after its end. Otherwise the handle would be inactive by
    // then, with nothing to restart.
    const Tween tween = Tweens::MoveLocalX(ball.transform, 2, 0.5f)
                            .SetEase(Ease::Linear)
                            .SetAutoKill(false)
                            .OnComplete(countCompletion);
    Frames(30);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(Tweens::IsTweening(ball)) << "finished, though kept";
    EXPECT_EQ(tweens.Count(), 1u);

    tween.Restart();
    EXPECT_EQ(ball.transform.LocalPosition().x, 0) << "back to the captured start value";
    Frames(15);
    EXPECT_NEAR(ball.transform.LocalPosition().x, 1, 1e-3);
    Frames(15);
    // Each full run calls back again: once before the restart and once after it.
    EXPECT_EQ(completions, 2);

    // Unlike Restart, this goes back to the start without playing; Play then runs the full 30
    // frames again.
    tween.Rewind();
    Frames(60);
    EXPECT_EQ(ball.transform.LocalPosition().x, 0) << "rewound tweens wait at the start";
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    Frames(30);
    EXPECT_EQ(ball.transform.LocalPosition().x, 2);
    EXPECT_EQ(completions, 3);

    tween.Kill();
    // The count is read a frame after the kill, so the system has had a tick to remove the tween.
    Frames(1);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, CompletionCallbacksMayStartKillAndDestroyWithoutSkippingOthers) {
    Object& other = Make("Other");
    Object& victim = Make("Victim");
    int otherCompletions = 0;
    // Lives outside the callback so that the tween started inside it can be checked later. The
    // lambda holds it by reference.
    Tween comeBack;
    // Created first, so it completes first in the frame in which all three end.
    Tweens::MoveLocalX(ball.transform, 1, 0.5f).OnComplete([&] {
        ++completions;
        EXPECT_EQ(Tweens::Kill(ball), 0) << "a finished tween is not killed twice";
        comeBack = Tweens::MoveLocalX(ball.transform, 0, 0.5f).OnComplete(countCompletion);
        // Runs the other's callback inside this one, in the very frame in which it would end
        // anyway. Its own turn must then not complete it again.
        EXPECT_EQ(Tweens::Kill(other, true), 1);  // completes the other one now, once
        // Destroys a target whose tween is due later in the same pass, so the system must notice
        // in the middle of its update that it is gone.
        world.DestroyImmediate(victim);
    });
    Tweens::MoveLocalX(other.transform, 1, 0.5f).OnComplete([&] { ++otherCompletions; });
    Tweens::MoveLocalX(victim.transform, 1, 0.5f).OnComplete([&] { ADD_FAILURE() << "the victim is gone"; });
    Frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(otherCompletions, 1);
    EXPECT_EQ(other.transform.LocalPosition().x, 1);
    EXPECT_TRUE(comeBack.IsPlaying());
    // The tween started inside the callback takes its own 30 frames from there.
    Frames(30);
    EXPECT_EQ(ball.transform.LocalPosition().x, 0);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(world.Errors().empty());
}

TEST_F(TweenTest, ThrowingCallbackIsReportedAndTheOthersRunOn) {
    Object& other = Make("Other");
    Tweens::MoveLocalX(ball.transform, 1, 0.5f).OnComplete([] { throw std::runtime_error("no water left"); });
    Tweens::MoveLocalX(other.transform, 1, 0.5f).OnComplete(countCompletion);
    // Both tweens end in the same frame, the throwing one having been started first. The exception
    // must not leave the tick or cost the second its callback.
    Frames(30);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(world.Errors().size(), 1u);
    // The report names the object as well as the exception's text, which is what makes it possible
    // to find the tween at fault.
    EXPECT_NE(world.Errors()[0].find("Ball"), std::string::npos) << world.Errors()[0];
    EXPECT_NE(world.Errors()[0].find("no water left"), std::string::npos);
}

class Waiter : public Component {
public:
    static void Reflect(Reflector<Waiter>&) {}
    std::uint64_t resumedOnFrame = 0;
    Routine MoveAndWait() {
        // Suspends the routine until the tween has ended, then notes the frame in which it goes
        // on.
        co_await Tweens::Move(GetTransform(), {1, 1}, 0.5f).Finished();
        resumedOnFrame = GetWorld()->time.frameCount;
    }
};

TEST_F(TweenTest, RoutineAwaitsTheEndOfATween) {
    Waiter& waiter = ball.AddComponent<Waiter>();
    waiter.StartRoutine(waiter.MoveAndWait());
    Frames(30);
    // The tween ends in frame 30, but the routines have already had their turn in that frame, so
    // the waiter goes on in frame 31.
    EXPECT_EQ(waiter.resumedOnFrame, 0u) << "routines run before tweens in a frame";
    Frames(1);
    EXPECT_EQ(waiter.resumedOnFrame, 31u);
}

TEST(TweenWithoutSystem, StartingLogsAnErrorAndReturnsAnEmptyHandle) {
    World bare;
    Object& lonely = bare.CreateScene("Test").CreateObject("Lonely");
    std::vector<std::string> errors;
    // Collects errors only. The sink refers to a local vector, so it is removed right after the
    // call, before an ASSERT can leave the test early.
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    // SetLoops is called on the empty handle on purpose: chaining must work even when nothing was
    // started.
    const Tween tween = Tweens::Move(lonely.transform, {1, 1}, 1.0f).SetLoops(3);
    Log::SetSink({});
    EXPECT_FALSE(tween.IsActive());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("TweenSystem"), std::string::npos);
    // Queries in a world without the system simply find nothing.
    EXPECT_EQ(Tweens::Kill(lonely), 0);
    EXPECT_FALSE(Tweens::IsTweening(lonely));
}

}  // namespace
