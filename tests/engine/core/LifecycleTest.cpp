/*
 * Pins down when the engine calls component hooks and how objects, time, transforms and random
 * numbers behave around them. A recording component appends each hook to one shared list, the
 * tests drive the world with ticks of chosen length, and Take hands over what was recorded since
 * the last look. Expected lists are therefore exact: an extra, missing or reordered hook fails.
 * The transform and random tests at the end use no recorder and check computed values instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Records every hook it gets, prefixed with its object's name.
class Recorder : public Component {
public:
    static void Reflect(Reflector<Recorder>&) {}
    // Shared by all recorders, so the list also keeps the order between objects. Note follows the
    // pointer unchecked, so it must be set before a recorder gets its first hook.
    static inline std::vector<std::string>* log = nullptr;
    // Turned off, this drops just the three per-frame hooks, which keeps the lists short in tests
    // about activation.
    bool logFrames = true;

    void Note(const char* hook) { log->push_back(GetObject().name + "." + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (logFrames) Note("FixedUpdate");
    }
    void Update() override {
        if (logFrames) Note("Update");
    }
    void LateUpdate() override {
        if (logFrames) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Instance().Register<Recorder>("Recorder");
        Recorder::log = &log;
    }
    // The world outlives TearDown and may still call hooks while it is destroyed; those go to the
    // sink instead of the log.
    void TearDown() override { Recorder::log = &sink; }
    // Empties the log as it returns it, so each check sees only the hooks since the previous one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log, sink;
    // Declared last so that it is destroyed first, while both lists that its recorders may write
    // to still exist.
    World world;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInEngineOrderWithStartBeforeTheFirstFixedStep) {
    Scene& scene = world.CreateScene("Test");
    Object& a = scene.CreateObject("A");
    a.AddComponent<Recorder>();
    // These two run inside AddComponent, before any tick; Start waits for the first frame.
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));

    world.Tick(0.02f);  // exactly one fixed step
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    // The unused 0.01 s is carried over, and the tick of 0.01 s after Destroy completes the step
    // of 0.02 s.
    world.Tick(0.01f);  // half a fixed step: no FixedUpdate
    EXPECT_EQ(Take(), (Lines{"A.Update", "A.LateUpdate"}));

    world.Destroy(a);
    EXPECT_TRUE(Take().empty()) << "Destroy waits for the end of the frame";
    world.Tick(0.01f);  // completes the second fixed step
    // The doomed object still gets its whole last frame before it is disabled and destroyed.
    EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

// Declares no hooks of its own: the ones it inherits from Recorder must still be called.
class QuietRecorder : public Recorder {
public:
    static void Reflect(Reflector<QuietRecorder>&) {}
};

TEST_F(LifecycleTest, HooksInheritedFromABaseAreCalled) {
    TypeRegistry::Instance().Register<QuietRecorder>("QuietRecorder");
    Scene& scene = world.CreateScene("Test");
    scene.CreateObject("Q").AddComponent<QuietRecorder>();
    world.Tick(0.02f);
    EXPECT_EQ(Take(),
              (Lines{"Q.Awake", "Q.OnEnable", "Q.Start", "Q.FixedUpdate", "Q.Update", "Q.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndReactivationRunsOnEnableAgain) {
    Scene& scene = world.CreateScene("Test");
    Object& parent = scene.CreateObject("P");
    Object& child = scene.CreateObject("C");
    child.transform.SetParent(&parent.transform);
    parent.SetActive(false);
    // Added below an inactive parent, the component does not even get Awake until the parent is
    // activated.
    child.AddComponent<Recorder>().logFrames = false;
    world.Tick(0.02f);
    EXPECT_TRUE(Take().empty()) << "nothing runs below an inactive parent";
    // The child's own flag stays set; only the state derived from its ancestors is off.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.Awake", "C.OnEnable"}));
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Lines{"C.Start"}));

    // Both switches happen between two ticks, yet each calls its hook instead of the pair
    // cancelling out.
    parent.SetActive(false);
    parent.SetActive(true);
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable", "C.OnEnable"})) << "Awake and Start run once only";

    auto& rec = *child.GetComponent<Recorder>();
    rec.SetEnabled(false);
    rec.SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotStartedUntilEnabled) {
    Scene& scene = world.CreateScene("Test");
    Object& a = scene.CreateObject("A");
    auto comp = std::make_unique<Recorder>();
    // Disabled before it is added, so the component is never enabled on the object. Awake depends
    // on the object being active, while OnEnable and Start also need the component enabled.
    comp->SetEnabled(false);
    a.AddComponent(std::move(comp));
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Lines{"A.Awake"}));
    a.GetComponent<Recorder>()->SetEnabled(true);
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, WeakHandlesReadEmptyOnceTheObjectIsDestroyed) {
    Scene& scene = world.CreateScene("Test");
    Object& a = scene.CreateObject("A");
    Object& child = scene.CreateObject("Child");
    child.transform.SetParent(&a.transform);
    auto& rec = child.AddComponent<Recorder>();
    rec.logFrames = false;
    // The handles cover the object, its child and a component on the child, as destroying the
    // parent must empty all three.
    Handle<Object> objectRef = a.Ref();
    Handle<Object> childRef = child.Ref();
    Handle<Recorder> compRef = rec.Ref<Recorder>();
    ASSERT_EQ(objectRef.Get(), &a);
    ASSERT_EQ(compRef.Get(), &rec);

    world.Destroy(a, 1.0f);
    world.Tick(0.5f);  // capped at maximumDeltaTime: one third of a second of game time
    EXPECT_TRUE(objectRef) << "a delayed destroy waits its game time";
    // Each tick of 0.5 s counts as a third of a second, so the third one brings the game time to
    // the 1 s delay.
    world.Tick(0.5f);
    world.Tick(0.5f);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    Scene& scene = world.CreateScene("Test");
    scene.CreateObject("A").AddComponent<Recorder>();
    Take();
    const auto fixedSteps = [&](int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) world.Tick(1.0f / 60.0f);
        for (const auto& line : Take()) n += line == "A.FixedUpdate";
        return n;
    };
    // Sixty frames make one second, which holds 50 steps of 0.02 s.
    EXPECT_EQ(fixedSteps(60), 50);
    world.time.timeScale = 0;
    EXPECT_EQ(fixedSteps(60), 0);
    // A second at this scale adds 0.0001 s of game time, far less than one step.
    world.time.timeScale = 0.0001f;
    EXPECT_EQ(fixedSteps(60), 0);
    EXPECT_GT(world.time.unscaledTime, world.time.time);
    world.time.timeScale = 1;
    world.Tick(5.0f);  // a stalled frame catches up only maximumDeltaTime of game time
    int caught = 0;
    for (const auto& line : Take()) caught += line == "A.FixedUpdate";
    // A third of a second holds 16.67 steps of 0.02 s, so 16 whole ones run.
    EXPECT_EQ(caught, 16);
}

TEST_F(LifecycleTest, FindsActiveObjectsByNamePathAndTagInHierarchyOrder) {
    Scene& scene = world.CreateScene("Test");
    Object& canvas = scene.CreateObject("Canvas");
    Object& panel = scene.CreateObject("Panel");
    panel.transform.SetParent(&canvas.transform);
    Object& button = scene.CreateObject("Button");
    button.transform.SetParent(&panel.transform);
    Object& hidden = scene.CreateObject("Hidden");
    hidden.SetActive(false);
    // Tagged in an order unlike the hierarchy's, so the result below cannot simply repeat the
    // order of tagging.
    for (Object* o : {&button, &hidden, &canvas}) o->tag = "Prop";

    EXPECT_EQ(world.Find("Button"), &button);
    EXPECT_EQ(world.Find("Canvas/Panel/Button"), &button);
    EXPECT_EQ(world.Find("Hidden"), nullptr);
    // This path starts below the canvas, while the world's search takes one that starts with the
    // canvas itself.
    EXPECT_EQ(canvas.transform.Find("Panel/Button"), &button.transform);
    EXPECT_EQ(canvas.transform.Find("Panel/Nope"), nullptr);
    EXPECT_EQ(world.FindGameObjectsWithTag("Prop"), (std::vector<Object*>{&canvas, &button}));
    EXPECT_EQ(canvas.transform.GetChild(0), &panel.transform);
    EXPECT_EQ(canvas.transform.GetChild(1), nullptr);
}

TEST(TransformTest, WorldPoseFollowsTheParentChain) {
    World world;
    Scene& scene = world.CreateScene("Test");
    Object& parent = scene.CreateObject("P");
    Object& child = scene.CreateObject("C");
    parent.transform.SetLocalPosition({2, 1, 0});
    parent.transform.SetLocalRotation(90);
    parent.transform.SetLocalScale({2, 2, 1});
    // With false the child keeps its local values instead of its world pose.
    child.transform.SetParent(&parent.transform, false);
    child.transform.SetLocalPosition({1, 0, -0.5f});
    child.transform.SetLocalRotation(45);

    // The child's local (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by
    // (2, 1) to give (2, 3). The rotations add up: 90 + 45 = 135.
    const Vec3 p = child.transform.Position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_NEAR(p.z, -0.5f, 1e-5);
    EXPECT_FLOAT_EQ(child.transform.Rotation(), 135);
    EXPECT_EQ(child.transform.LossyScale(), (Vec3{2, 2, 1}));

    // Takes a world position, so it has to undo the parent's move, turn and scale: the local
    // position becomes (-0.5, 1).
    child.transform.SetPosition({0, 0, 0});
    const Vec3 back = child.transform.Position();
    EXPECT_NEAR(back.x, 0, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);

    child.transform.SetParent(nullptr);  // keeps its world pose
    // Without a parent the local values equal the world ones, so the inherited rotation and scale
    // must now be the child's own.
    EXPECT_NEAR(child.transform.LocalPosition().x, 0, 1e-5);
    EXPECT_FLOAT_EQ(child.transform.LocalRotation(), 135);
    EXPECT_EQ(child.transform.LocalScale(), (Vec3{2, 2, 1}));
}

TEST(RandomTest, RangeIsHalfOpenAndRepeatsForTheSameSeed) {
    Random a(42), b(42);
    bool sawMin = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = a.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawMin |= v == 3;
        ASSERT_EQ(v, b.Range(3, 6));
    }
    // The bounds alone would also pass if the lower one never came up.
    EXPECT_TRUE(sawMin);
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
