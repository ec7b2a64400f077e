/*
 * Plays small controllers frame by frame and checks states, fired events and animated values. A
 * test writes the controller as JSON, attaches it to an object with Animated, sets parameters,
 * advances the world with Frames and then looks at the animator. Heard returns what the object's
 * listener received as "argument@frame", with frames counted from 1. Unless a test passes another
 * length, a frame lasts 1/60 s, and the expected frame numbers follow from that. Parameters must
 * be set before the Frames call that is meant to act on them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;
using animtest::AnimFixture;
using testing::ElementsAre;

namespace {

// Sets a trigger in Update of a given frame and records the animator's state in every LateUpdate.
class Probe : public Component {
public:
    // Must be set before the first frame, as both LateUpdate and the trigger in Update go through
    // it unchecked.
    Animator* animator = nullptr;
    std::uint64_t frame = 0;
    // Gains one entry per frame, so entry i shows the state at the end of frame i + 1.
    std::vector<std::string> late;
    void Update() override {
        if (GetWorld()->time.frameCount == frame) animator->SetTrigger("Open");
    }
    void LateUpdate() override { late.push_back(animator->GetCurrentStateName()); }
};

// Declares its animatable properties where its fields are, and nowhere else.
class Lantern : public Component {
public:
    Color light{1, 1, 1, 1};
    bool lit = false;
    std::string label;
    // Animated without arguments marks the field named just before it. The form with a name and a
    // setter adds a property that is no field of its own, here the alpha alone. "label" is never
    // marked, so it is reflected but cannot be animated.
    static void Reflect(Reflector<Lantern>& r) {
        r.Field("light", &Lantern::light)
            .Animated()
            .Animated("light.a", [](Lantern& l, float a) { l.light.a = a; })
            .Field("lit", &Lantern::lit)
            .Animated()
            .Field("label", &Lantern::label);
    }
};

class AnimatorTest : public AnimFixture {};

TEST_F(AnimatorTest, TriggerSetInUpdateIsTakenBeforeLateUpdateOfTheSameFrame) {
    Write("door", R"J({ "format": 1, "parameters": { "Open": "trigger" }, "default": "Closed",
        "states": { "Closed": { "transitions": [ { "to": "Opening", "when": ["Open"] } ] },
                    "Opening": {} } })J");
    Object& door = scene.CreateObject("Door");
    Animator& animator = Animated(door, "door");
    auto& probe = door.AddComponent<Probe>();
    probe.animator = &animator;
    probe.frame = 3;
    // The default state is current as soon as the animator is attached, before any frame has run.
    EXPECT_TRUE(animator.IsInState("Closed"));
    Frames(4);
    // The trigger is set in Update of frame 3, and the third entry already shows the new state.
    // Animators therefore advance between Update and LateUpdate; were they to run before Update,
    // the change would first show in frame 4.
    EXPECT_THAT(probe.late, ElementsAre("Closed", "Closed", "Opening", "Opening"));
    EXPECT_TRUE(world.Errors().empty());
}

TEST_F(AnimatorTest, AnyStateTransitionsReachEveryStatusAndConsumeARepeatedTrigger) {
    Write("status", R"J({ "format": 1,
        "parameters": { "BallStatus_Standby": "trigger", "BallStatus_Water": "trigger", "BallStatus_Fire": "trigger" },
        "default": "BallStatus_Standby",
        "states": { "BallStatus_Standby": {}, "BallStatus_Water": {}, "BallStatus_Fire": {} },
        "any": [ { "to": "BallStatus_Standby", "when": ["BallStatus_Standby"] },
                 { "to": "BallStatus_Water", "when": ["BallStatus_Water"] },
                 { "to": "BallStatus_Fire", "when": ["BallStatus_Fire"], "self": false } ] })J");
    Animator& status = Animated("Status", "status");
    // Each trigger is taken in the very next frame from whatever state the previous one led to,
    // since the "any" transitions apply in all states. The list ends in Fire, so the first Standby
    // trigger below is a real change and the second a repeat.
    for (const char* to : {"BallStatus_Water", "BallStatus_Fire", "BallStatus_Standby", "BallStatus_Fire"}) {
        status.SetTrigger(to);
        Frames(1);
        EXPECT_EQ(status.GetCurrentStateName(), to);
    }
    // Standby while already in Standby: the trigger is used up by the transition to itself, so it does
    // not pull the ball back out of Water later.
    status.SetTrigger("BallStatus_Standby");
    Frames(1);
    status.SetTrigger("BallStatus_Standby");
    Frames(1);
    status.SetTrigger("BallStatus_Water");
    // Three frames, not one, give a leftover Standby trigger time to show itself by pulling the
    // state out of Water.
    Frames(3);
    EXPECT_TRUE(status.IsInState("BallStatus_Water"));
    // Fire may not lead to itself: while in Fire its trigger waits.
    status.SetTrigger("BallStatus_Fire");
    Frames(1);
    status.SetTrigger("BallStatus_Fire");
    Frames(1);
    status.SetTrigger("BallStatus_Water");
    // Two triggers are pending here, Fire and Water. Only Water can be taken, because "self":
    // false keeps Fire from leading to itself.
    Frames(1);
    EXPECT_TRUE(status.IsInState("BallStatus_Water"));
    // From Water the waiting Fire trigger can be used, but only in the frame after the move to
    // Water: the check above still saw Water at the end of the frame before.
    Frames(1);
    EXPECT_TRUE(status.IsInState("BallStatus_Fire"));
}

TEST_F(AnimatorTest, ExitTimeLeadsOnOnTheFrameTheClipEndsAfterItsEndEvent) {
    Write("cloud", R"J({ "format": 1, "default": "Run",
        "states": {
          "Run": { "clip": { "length": 0.5, "events": [ { "time": 0.5, "method": "FinishAnim", "arg": "CloundEnd" } ] },
                   "transitions": [ { "to": "Done", "exitTime": 1 } ] },
          "Done": {} } })J");
    Animator& cloud = Animated("Cloud", "cloud");
    // 29 frames are 29/60 s of a 0.5 s clip, which is 29/30 of its length and just short of both
    // the exit and the event.
    Frames(29);
    EXPECT_TRUE(cloud.IsInState("Run"));
    EXPECT_NEAR(cloud.GetNormalizedTime(), 29.0f / 30.0f, 1e-4f);
    EXPECT_TRUE(Heard(cloud).empty());
    // Frame 30 reaches 0.5 s, where the event and the exit time of 1, the end of the clip,
    // coincide. The event has to fire before the state is left, or it would be lost.
    Frames(1);
    EXPECT_TRUE(cloud.IsInState("Done"));
    EXPECT_THAT(Heard(cloud), ElementsAre("CloundEnd@30"));
}

TEST_F(AnimatorTest, BoolConditionsHoldWithTheTriggerOrOnTheirOwn) {
    // "Turned" is declared by its starting value, which makes it a bool that begins as false. The
    // way into Turning needs trigger and bool together, the way back only the bool.
    Write("tengu", R"J({ "format": 1, "parameters": { "Turned": false, "Tengu_Turned": "trigger" },
        "default": "Idle",
        "states": { "Idle": { "transitions": [ { "to": "Turning", "when": ["Tengu_Turned", "Turned"] } ] },
                    "Turning": { "transitions": [ { "to": "Idle", "when": ["!Turned"] } ] } } })J");
    Animator& tengu = Animated("Tengu", "tengu");
    tengu.SetTrigger("Tengu_Turned");
    Frames(2);
    EXPECT_TRUE(tengu.IsInState("Idle"));  // the bool is still false: the trigger waits
    tengu.SetBool("Turned", true);
    EXPECT_TRUE(tengu.GetBool("Turned"));
    Frames(1);
    EXPECT_TRUE(tengu.IsInState("Turning"));
    tengu.SetBool("Turned", false);
    // Going back needs no trigger: the negated condition holds as soon as the bool is false.
    Frames(1);
    EXPECT_TRUE(tengu.IsInState("Idle"));
    tengu.SetBool("Turned", true);
    Frames(1);
    EXPECT_TRUE(tengu.IsInState("Idle"));  // the trigger was used up by the first turn
}

TEST_F(AnimatorTest, EventsFireWithTheirArgumentOnceEachPassOnTheFrameTheirTimeIsReached) {
    // The events are listed backwards on purpose: they must fire by time, not by their place in
    // the file.
    Write("clips/sparkle", R"J({ "format": 1, "length": 0.5, "loop": true, "events": [
        { "time": 0.5, "method": "FinishAnim", "arg": "end" },
        { "time": 0.25, "method": "FinishAnim", "arg": "mid" },
        { "time": 0, "method": "FinishAnim", "arg": "start" } ] })J");
    Write("sparkle", R"J({ "format": 1, "default": "Loop", "states": { "Loop": { "clip": "sparkle" } } })J");
    Animator& sparkle = Animated("Sparkle", "sparkle");
    // Two passes of 30 frames each. Frame 30 is both the end of one pass and the start of the
    // next, so "end" and then "start" are heard in it. Frame 60 does the same, which gives seven
    // events in all.
    Frames(60);
    EXPECT_THAT(Heard(sparkle),
                ElementsAre("start@1", "mid@15", "end@30", "start@30", "mid@45", "end@60", "start@60"));
}

TEST_F(AnimatorTest, ALongFrameFiresEverySkippedEventInOrderAcrossAnExitTransition) {
    // The Burst clip gives no length, so it ends with its last event at 0.3 s, and the exit time
    // of 1 falls there.
    Write("burst", R"J({ "format": 1, "default": "Burst",
        "states": {
          "Burst": { "clip": { "events": [ { "time": 0.3, "method": "FinishAnim", "arg": "c" },
                                           { "time": 0.1, "method": "FinishAnim", "arg": "a" },
                                           { "time": 0.2, "method": "Ping" } ] },
                     "transitions": [ { "to": "After", "exitTime": 1 } ] },
          "After": { "clip": { "length": 1, "events": [ { "time": 0, "method": "FinishAnim", "arg": "after" },
                                                        { "time": 0.02, "method": "FinishAnim", "arg": "early" },
                                                        { "time": 0.5, "method": "FinishAnim", "arg": "late" } ] } } } })J");
    Animator& burst = Animated("Burst", "burst");
    // One frame of 1/3 s plays the 0.3 s of Burst and carries the remaining 0.033 s over into
    // After. The events of After at 0 and 0.02 s therefore fire in the same frame, while the one
    // at 0.5 s is still ahead.
    Frames(1, 1.0f / 3.0f);
    EXPECT_TRUE(burst.IsInState("After"));
    EXPECT_THAT(Heard(burst), ElementsAre("a@1", "Ping@1", "c@1", "after@1", "early@1"));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesItAndResetTriggerClearsIt) {
    Write("chain", R"J({ "format": 1, "parameters": { "Go": "trigger" }, "default": "A",
        "states": { "A": { "clip": { "length": 0.2 }, "transitions": [ { "to": "B", "exitTime": 1 } ] },
                    "B": { "transitions": [ { "to": "C", "when": ["Go"] } ] },
                    "C": {} } })J");
    // Both animators use the same controller, yet each has its own state and triggers: resetting
    // the trigger on one leaves it set on the other.
    Animator& kept = Animated("Kept", "chain");
    Animator& cleared = Animated("Cleared", "chain");
    kept.SetTrigger("Go");  // A has no use for it
    cleared.SetTrigger("Go");
    cleared.ResetTrigger("Go");
    // State A lasts 0.2 s, which is 12 frames, so after 11 it is still current.
    Frames(11);
    EXPECT_TRUE(kept.IsInState("A"));
    Frames(1);  // A ends at 0.2 s
    EXPECT_TRUE(kept.IsInState("B"));
    Frames(1);  // B takes the trigger that waited
    EXPECT_TRUE(kept.IsInState("C"));
    EXPECT_TRUE(cleared.IsInState("B"));
    // Further frames show that the reset trigger does not come back: without it nothing leads out
    // of B.
    Frames(5);
    EXPECT_TRUE(cleared.IsInState("B"));
}

TEST_F(AnimatorTest, TransitionWithADurationKeepsItsSourceCurrentUntilTheEndWhileBothPlay) {
    Write("rod", R"J({ "format": 1, "parameters": { "Go": "trigger" }, "default": "A",
        "states": { "A": { "clip": { "length": 1, "events": [ { "time": 0.05, "method": "FinishAnim", "arg": "a" } ] },
                           "transitions": [ { "to": "B", "when": ["Go"], "duration": 0.1 } ] },
                    "B": { "clip": { "length": 1, "events": [ { "time": 0, "method": "FinishAnim", "arg": "b0" },
                                                              { "time": 0.05, "method": "FinishAnim", "arg": "b" } ] } } } })J");
    Animator& rod = Animated("Rod", "rod");
    // The trigger is set before the first frame, so the transition starts in frame 1 and its 0.1 s
    // take 6 frames.
    rod.SetTrigger("Go");
    // After 5 frames 0.083 s of the transition have passed, so A still counts as the current state
    // and B only as the next.
    Frames(5);
    EXPECT_TRUE(rod.IsInState("A"));
    EXPECT_TRUE(rod.IsInTransition());
    EXPECT_EQ(rod.GetNextStateName(), "B");
    Frames(1);
    EXPECT_TRUE(rod.IsInState("B"));
    EXPECT_FALSE(rod.IsInTransition());
    EXPECT_NEAR(rod.GetNormalizedTime(), 0.1f, 1e-4f);  // B played during the transition
    // Events of both states are heard during the transition. B starts in frame 1 with its event at
    // 0, and the events at 0.05 s come in frame 3 for both, the source's before the target's.
    EXPECT_THAT(Heard(rod), ElementsAre("b0@1", "a@3", "b@3"));
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesNormalAnimatorsButNotUnscaledOnes) {
    Write("panel", R"J({ "format": 1, "parameters": { "Down": "trigger" }, "default": "Up",
        "states": { "Up": { "clip": { "events": [ { "time": 0, "method": "FinishAnim", "arg": "up" } ] },
                            "transitions": [ { "to": "Down", "when": ["Down"] } ] },
                    "Down": { "clip": { "events": [ { "time": 0.1, "method": "FinishAnim", "arg": "StopEnd" } ] } } } })J");
    Animator& stage = Animated("Stage", "panel");
    Animator& menu = Animated(scene.CreateObject("Menu"), "panel", AnimatorUpdateMode::UnscaledTime);
    // Set before the first frame, so the animator on scaled time has not yet played even the event
    // at time 0 of its default state.
    world.time.timeScale = 0;
    stage.SetTrigger("Down");
    menu.SetTrigger("Down");
    Frames(10);
    EXPECT_TRUE(stage.IsInState("Up"));
    EXPECT_TRUE(Heard(stage).empty());
    EXPECT_TRUE(menu.IsInState("Down"));
    // The event of Up at time 0 fires although the trigger leads away in the same frame. Down also
    // begins in frame 1, so its event at 0.1 s comes 6 frames in, in frame 6.
    EXPECT_THAT(Heard(menu), ElementsAre("up@1", "StopEnd@6"));
    world.time.timeScale = 1;
    // With time running again, the first frame after 10 frozen ones does what frame 1 did for the
    // other animator. The trigger set during the freeze was kept, and "up" is heard in frame 11.
    Frames(1);
    EXPECT_TRUE(stage.IsInState("Down"));
    EXPECT_THAT(Heard(stage), ElementsAre("up@11"));
}

TEST_F(AnimatorTest, ClipAnimatesAChildPositionLinearlyItsActiveAndAStepPropertyStepped) {
    Write("glow", R"J({ "format": 1, "default": "Show", "states": { "Show": { "clip": { "curves": [
        { "path": "Body", "property": "position", "keys": [[0, [0, 0]], [1, [2, 4]]] },
        { "path": "Body", "property": "rotation", "keys": [[0, 0], [1, 90]] },
        { "path": "Body/Glow", "property": "active", "keys": [[0, false], [0.5, true]] },
        { "path": "Body", "property": "AnimTint.alpha", "step": true, "keys": [[0, 1], [0.5, 0.25]] } ] } } } })J");
    Object& root = scene.CreateObject("Fx");
    // The children and the tint must exist before the animator is attached, since that is when the
    // curves' paths and components are looked up. Paths are relative to the animator's object, so
    // "Body/Glow" is the child of the child.
    Object& body = root.transform.AddChild(std::make_unique<Object>("Body"));
    // Values that no key holds: x and y must be overwritten by the clip, while z has to come
    // through unchanged.
    body.transform.SetLocalPosition({9, 9, -3});
    auto& tint = body.AddComponent<animtest::Tint>();
    Object& glow = body.transform.AddChild(std::make_unique<Object>("Glow"));
    Animated(root, "glow");

    // At 0.25 s the position is a quarter of the way to [2, 4], which is [0.5, 1], and the
    // rotation a quarter of 90 degrees. The active flag and the stepped alpha keep their first
    // key, with nothing in between.
    Frames(15);
    EXPECT_NEAR(body.transform.LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(body.transform.LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(body.transform.LocalPosition().z, -3);  // [x, y] keys leave the depth alone
    EXPECT_NEAR(body.transform.LocalRotation(), 22.5f, 1e-3f);
    EXPECT_FALSE(glow.ActiveSelf());
    EXPECT_EQ(tint.alpha, 1);
    // Frame 29 is at 0.483 s, the last one before the keys at 0.5 s.
    Frames(14);
    EXPECT_FALSE(glow.ActiveSelf());
    EXPECT_EQ(tint.alpha, 1);
    // Frame 30 lands on 0.5 s, and a stepped value changes in the frame that reaches its key.
    Frames(1);
    EXPECT_TRUE(glow.ActiveSelf());
    EXPECT_EQ(tint.alpha, 0.25f);
    Frames(40);  // past the end: the last keys hold
    EXPECT_NEAR(body.transform.LocalPosition().x, 2, 1e-4f);
    EXPECT_NEAR(body.transform.LocalPosition().y, 4, 1e-4f);
    EXPECT_TRUE(world.Errors().empty());
}

TEST_F(AnimatorTest, PropertiesATypeDeclaresAnimatedInItsReflectAreAnimatableAndOnlyThose) {
    // Has to come before the controller is loaded, because a property name that is not known makes
    // the load fail. The registry is a single instance, so the type stays registered after this
    // test.
    TypeRegistry::Instance().Register<Lantern>("Lantern");
    Write("lantern", R"J({ "format": 1, "default": "Glow", "states": { "Glow": { "clip": { "curves": [
        { "property": "Lantern.light", "keys": [[0, [0, 0, 0, 1]], [1, [1, 0.5, 0, 1]]] },
        { "property": "Lantern.light.a", "keys": [[0, 1], [1, 0]] },
        { "property": "Lantern.lit", "keys": [[0, false], [0.5, true]] } ] } } } })J");
    Object& lantern = scene.CreateObject("Lantern");
    auto& l = lantern.AddComponent<Lantern>();
    Animated(lantern, "lantern");
    Frames(30);
    EXPECT_NEAR(l.light.r, 0.5f, 1e-4f);
    EXPECT_NEAR(l.light.g, 0.25f, 1e-4f);
    // Two curves drive the alpha: "light" keeps it at 1 and "light.a" takes it from 1 to 0. The
    // result of 0.5 at half time shows that the later, narrower curve has the last word.
    EXPECT_NEAR(l.light.a, 0.5f, 1e-4f);
    EXPECT_TRUE(l.lit);
    EXPECT_TRUE(world.Errors().empty());

    // Fatal, as the next line dereferences the binding.
    ASSERT_NE(AnimationBindings::Instance().Find("Lantern", "light"), nullptr);
    EXPECT_EQ(AnimationBindings::Instance().Find("Lantern", "light")->kind, AnimValueKind::Color);
    EXPECT_EQ(AnimationBindings::Instance().Find("Lantern", "lit")->kind, AnimValueKind::Bool);
    EXPECT_EQ(AnimationBindings::Instance().Find("Lantern", "label"), nullptr);  // a field, not animated
    EXPECT_EQ(AnimationBindings::Instance().Find("Lantern", "glow"), nullptr);
}

TEST_F(AnimatorTest, StateLeftAtItsEndShowsItsLastKeysWhatEverTheFrameRate) {
    // 0.5 s is not a whole number of 1/60 s frames after 0.45: the exit falls inside a frame.
    Write("shake", R"J({ "format": 1, "default": "Shake", "states": {
        "Shake": { "clip": { "curves": [ { "property": "rotation", "keys": [[0, 0], [0.25, 8], [0.5, 0]] } ] },
                   "transitions": [ { "to": "Still", "exitTime": 1 } ] },
        "Still": { "clip": { "curves": [ { "property": "position.x", "keys": [[0, 0], [1, 1]] } ] } } } })J");
    for (const float frame : {1.0f / 60, 1.0f / 7, 0.4f}) {
        SCOPED_TRACE(frame);
        Object& shaker = scene.CreateObject("Shaker");
        Animator& animator = Animated(shaker, "shake");
        // Runs past 0.6 s, enough to leave the 0.5 s clip at all three rates. With frames of 0.4 s
        // there are two: the first shows a rotation of 3.2, the second ends at 0.8 s, already in
        // Still.
        Frames(static_cast<int>(0.6f / frame) + 1, frame);
        EXPECT_TRUE(animator.IsInState("Still"));
        // Still animates position.x only, so nothing else would correct the rotation. It is
        // exactly 0 only if the last key of Shake was applied on leaving; otherwise a value such
        // as 3.2 would stay.
        EXPECT_EQ(shaker.transform.LocalRotation(), 0);
    }
}

TEST_F(AnimatorTest, DisablingPausesWhileDeactivatingRestartsFromTheDefaultState) {
    Write("fx", R"J({ "format": 1, "parameters": { "Run": "trigger", "Lit": "bool" }, "default": "Idle",
        "states": { "Idle": { "transitions": [ { "to": "Run", "when": ["Run"] } ] },
                    "Run": { "clip": { "length": 1, "events": [ { "time": 0, "method": "FinishAnim", "arg": "run" } ] } } } })J");
    Animator& fx = Animated("Fx", "fx");
    fx.SetTrigger("Run");
    fx.SetBool("Lit", true);
    Frames(6);
    // Disabling the component stops its clock but keeps state and parameters. The 6 frames after
    // it add nothing to the normalized time, which goes on from 6/60 once enabled.
    fx.SetEnabled(false);
    Frames(6);
    EXPECT_TRUE(fx.IsInState("Run"));
    EXPECT_NEAR(fx.GetNormalizedTime(), 6.0f / 60.0f, 1e-4f);
    fx.SetEnabled(true);
    Frames(6);
    EXPECT_NEAR(fx.GetNormalizedTime(), 12.0f / 60.0f, 1e-4f);

    // Deactivating the object, unlike disabling the component, puts the state back to the default
    // and the bools to their starting values. It takes effect at once, as no frame runs before the
    // checks.
    fx.GetObject().SetActive(false);
    fx.GetObject().SetActive(true);
    EXPECT_TRUE(fx.IsInState("Idle"));
    EXPECT_FALSE(fx.GetBool("Lit"));
    fx.SetTrigger("Run");  // shown again and triggered in the same frame: plays from the start
    Frames(1);
    EXPECT_TRUE(fx.IsInState("Run"));
    // 18 frames have run before the restart, so the event at time 0 is heard a second time in
    // frame 19.
    EXPECT_THAT(Heard(fx), ElementsAre("run@1", "run@19"));
}

TEST_F(AnimatorTest, UnknownParameterIsReportedOnceAndChangesNothing) {
    Write("door",
          R"J({ "format": 1, "parameters": { "Open": "trigger", "Locked": "bool" }, "default": "Closed",
        "states": { "Closed": {} } })J");
    Animator& door = Animated("Door", "door");
    door.SetTrigger("Jump");
    // The repeat adds no error. Of the four wrong calls, counting GetBool on a trigger below,
    // three are therefore reported.
    door.SetTrigger("Jump");
    // A parameter that exists but has another kind is refused as well, with a message of its own.
    // The bool stays as it was.
    door.SetTrigger("Locked");
    EXPECT_FALSE(door.GetBool("Open"));
    // Fatal, because the checks below index the three errors in the order of the calls.
    ASSERT_EQ(world.Errors().size(), 3u);
    EXPECT_NE(world.Errors()[0].find("\"Jump\" is not a parameter of controller \"door\""),
              std::string::npos);
    EXPECT_NE(world.Errors()[1].find("\"Locked\" is a bool, not a trigger"), std::string::npos);
    EXPECT_NE(world.Errors()[2].find("\"Open\" is a trigger, not a bool"), std::string::npos);
    Frames(1);
    EXPECT_TRUE(door.IsInState("Closed"));
}

}  // namespace
