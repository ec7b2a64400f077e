/*
 * Runs component routines frame by frame through World::Tick and checks when they resume, nest,
 * stop and fail. The Timer component holds the routine bodies and writes what happens to its
 * events list, which the tests compare after a chosen number of frames. Most routines start by the
 * name given in Reflect; one is passed in as a Routine object. Count() on the world's runner shows
 * whether anything is left running.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

class Timer : public Component {
public:
    std::vector<std::string> events;
    // StartRoutine and StopRoutine find routines by these strings, so a name changed here must
    // change in the tests too. Step and Fails are not listed and are reached by calling them.
    static void Reflect(Reflector<Timer>& r) {
        r.Routine("Ring", &Timer::Ring).Routine("Chain", &Timer::Chain).Routine("Forever", &Timer::Forever);
    }

    Routine Ring(float seconds) {
        events.push_back("start");
        co_await Wait(seconds);
        // The frame number in the text shows exactly which Tick finished the wait.
        events.push_back("ring@" + std::to_string(GetWorld()->time.frameCount));
    }
    Routine Step(std::string label) {
        co_await NextFrame();
        events.push_back(label);
    }
    Routine Chain() {
        // Awaiting a Routine holds Chain until that Step is done. Step("b") starts in the same
        // frame in which "a" ends, so two frames finish both steps and the chain.
        co_await Step("a");
        co_await Step("b");
        events.push_back("chain done");
    }
    Routine Forever() {
        // This loop never ends by itself, so the routine goes away only when something stops it.
        for (;;) {
            co_await NextFrame();
            events.push_back("tick");
        }
    }
    Routine Fails() {
        co_await NextFrame();
        throw std::runtime_error("the water ran out");
    }
};

class RoutineTest : public testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Instance().Register<Timer>("Timer");
        scene = &world.CreateScene("Test");
        object = &scene->CreateObject("Clock");
        timer = &object->AddComponent<Timer>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.0f / 60.0f);
    }
    World world;
    Scene* scene = nullptr;
    Object* object = nullptr;
    Timer* timer = nullptr;
};

TEST_F(RoutineTest, WaitCountsScaledGameTimeAndFreezesAtTimeScaleZero) {
    timer->StartRoutine("Ring", 0.5f);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
    world.time.timeScale = 0;
    Frames(120);
    EXPECT_EQ(timer->events.size(), 1u);
    world.time.timeScale = 0.5f;  // 0.5 s of game time takes 60 frames
    Frames(59);
    EXPECT_EQ(timer->events.size(), 1u);
    Frames(1);
    ASSERT_EQ(timer->events.size(), 2u);
    // 120 frozen frames plus 60 at half speed: 60 x 1/60 s x 0.5 = 0.5 s. Frames are still counted
    // while the time scale is 0.
    EXPECT_EQ(timer->events[1], "ring@180");
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParentInOrder) {
    timer->StartRoutine("Chain");
    Frames(1);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"a"}));
    Frames(1);
    EXPECT_EQ(timer->events, (std::vector<std::string>{"a", "b", "chain done"}));
    EXPECT_EQ(world.Routines().Count(), 0);
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatName) {
    timer->StartRoutine("Forever");
    timer->StartRoutine("Ring", 0.1f);
    Frames(2);
    timer->StopRoutine("Forever");
    Frames(10);
    // The two ticks come from the two frames before the stop. Ring needs about 6 frames for its
    // 0.1 s, well within the 12 that have run.
    EXPECT_EQ(std::count(timer->events.begin(), timer->events.end(), "tick"), 2);
    EXPECT_EQ(timer->events.back().rfind("ring@", 0), 0u) << "the other routine still finished";
    timer->StartRoutine("Forever");
    timer->StopAllRoutines();
    EXPECT_EQ(world.Routines().Count(), 0);
}

TEST_F(RoutineTest, RoutinesDieWithTheirObject) {
    timer->StartRoutine("Forever");
    Frames(1);
    object->SetActive(false);
    // Switching the object on again must not revive the routine: the one tick is from the frame
    // before it was switched off.
    object->SetActive(true);
    Frames(5);
    EXPECT_EQ(std::count(timer->events.begin(), timer->events.end(), "tick"), 1)
        << "deactivation stops routines";

    timer->StartRoutine("Forever");
    world.Destroy(*object);
    Frames(3);
    EXPECT_EQ(world.Routines().Count(), 0);
}

// Several routines of one component, side by side: every way of ending them ends all of them
// (stopping one used to close the gap in the runner's list under the loop and skip the next).
TEST_F(RoutineTest, EveryRoutineOfAComponentEndsWithItHoweverManyItRuns) {
    struct Case {
        const char* how;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*end)(World&, Object&, Timer&);
    };
    const Case cases[] = {
        {"stop all", [](World&, Object&, Timer& t) { t.StopAllRoutines(); }},
        {"stop by name", [](World&, Object&, Timer& t) { t.StopRoutine("Forever"); }},
        {"deactivate", [](World&, Object& o, Timer&) { o.SetActive(false); }},
        {"destroy", [](World& w, Object& o, Timer&) { w.Destroy(o); }},
        {"unload its scene", [](World& w, Object& o, Timer&) { w.UnloadSceneAsync(o.GetScene()->Name()); }},
    };
    for (const Case& c : cases) {
        // Each case gets a scene of its own, named after the case, because the last one unloads
        // its scene by name and must not take the fixture's scene with it.
        Scene& own = world.CreateScene(std::string("Several ") + c.how);
        Object& clock = own.CreateObject("Clock");
        Timer& t = clock.AddComponent<Timer>();
        for (int i = 0; i < 3; ++i) t.StartRoutine("Forever");
        Frames(1);
        c.end(world, clock, t);
        Frames(3);
        EXPECT_EQ(world.Routines().Count(), 0) << c.how;
    }
}

TEST_F(RoutineTest, AnExceptionIsReportedWithTheRoutineName) {
    // Fails is not in Reflect, so the Routine is passed directly with a name. That name differs
    // from the method's, which proves the report uses the one given here.
    timer->StartRoutine(timer->Fails(), "SettingWaterTimer");
    // The throw comes on the first frame; the second shows that the error is reported once and the
    // routine does not run again.
    Frames(2);
    ASSERT_EQ(world.Errors().size(), 1u);
    EXPECT_NE(world.Errors()[0].find("SettingWaterTimer"), std::string::npos);
    EXPECT_NE(world.Errors()[0].find("the water ran out"), std::string::npos);
    EXPECT_EQ(world.Routines().Count(), 0);
}

TEST_F(RoutineTest, StartingByAnUnknownNameOrOnAnInactiveObjectStartsNothing) {
    // An id of 0 means nothing was started. The unknown name also leaves an error in the world.
    EXPECT_EQ(timer->StartRoutine("Nope"), 0u);
    EXPECT_EQ(world.Errors().size(), 1u);
    object->SetActive(false);
    EXPECT_EQ(timer->StartRoutine("Forever"), 0u);
    EXPECT_EQ(world.Routines().Count(), 0);
}

}  // namespace
