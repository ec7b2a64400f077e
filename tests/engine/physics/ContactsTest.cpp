/*
 * Drives small scenes through physics steps and compares the enter, stay and exit callbacks with
 * the exact lines expected. A test places objects with Make, gives them colliders and recorders,
 * then alternates Step with Take, which hands over the lines logged since the previous Take, so a
 * forgotten Take spills old lines into the next comparison. Parameterised suites repeat one
 * scenario over body kinds, sweep timings and ways of tearing things down inside a callback. The
 * last suite has no fixed list: it works out the overlaps with Box2D's distance function and
 * checks the reports against them.
 */
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using namespace physics_test;

namespace {

class Contacts : public PhysicsTest {
protected:
    // Without gravity the dynamic bodies do not fall out of the places a test puts them in.
    Contacts() { physics.SetGravity({0, 0}); }
};

// --- Trigger pairs of every kind of body --------------------------------------------------------

struct TriggerCase {
    // The object a is the circle that the test moves, and b is the box that stays at the origin.
    // Each case below has at least one trigger, since two solids could not give trigger callbacks.
    Body a;
    bool aTrigger;
    Body b;
    bool bTrigger;
};

class TriggerPairs : public Contacts, public testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPairs, ReportEnterStayAndExitToBothObjects) {
    const TriggerCase& tc = GetParam();
    Object& a = Make("A", {-5, 0}, tc.a);
    Circle(a, 0.5f, tc.aTrigger);
    Record(a);
    Object& b = Make("B", {0, 0}, tc.b);
    Box(b, {1, 1}, tc.bTrigger);
    Record(b);

    Step();
    EXPECT_EQ(Take(), Lines{}) << "apart: nothing";

    // The move goes through the transform, not a velocity, so the step must pick up the new pose
    // before it looks for pairs. The circle now covers x -0.2 to 0.8 and the box -0.5 to 0.5.
    a.transform.SetPosition({0.3f, 0.1f, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"A.TriggerEnter(B)", "B.TriggerEnter(A)"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"A.TriggerStay(B)", "B.TriggerStay(A)"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"A.TriggerStay(B)", "B.TriggerStay(A)"})) << "stay comes every step";

    // The circle now begins at x 4.5, well clear of the box's edge at 0.5. The exit comes once,
    // and the step after it is silent.
    a.transform.SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"A.TriggerExit(B)", "B.TriggerExit(A)"}));
    Step();
    EXPECT_EQ(Take(), Lines{});
}

// The cases without a dynamic body matter because Box2D makes no contact between two bodies when
// neither is dynamic, so those pairs have to be found in another way.
INSTANTIATE_TEST_SUITE_P(Physics2D, TriggerPairs,
                         testing::Values(TriggerCase{Body::Dynamic, true, Body::Static, false},
                                         TriggerCase{Body::Dynamic, false, Body::Static, true},
                                         TriggerCase{Body::Dynamic, true, Body::Kinematic, false},
                                         TriggerCase{Body::Dynamic, true, Body::Dynamic, true},
                                         TriggerCase{Body::Dynamic, false, Body::None, true},
                                         TriggerCase{Body::Kinematic, true, Body::Static, false},
                                         TriggerCase{Body::Kinematic, false, Body::Static, true},
                                         TriggerCase{Body::Kinematic, true, Body::Kinematic, true},
                                         TriggerCase{Body::Kinematic, true, Body::None, false},
                                         TriggerCase{Body::None, true, Body::None, true},
                                         TriggerCase{Body::None, false, Body::None, true}),
                         [](const testing::TestParamInfo<TriggerCase>& info) {
                             // googletest needs a unique name for each case, and body kind plus
                             // role on both sides gives one.
                             const auto name = [](Body b, bool trigger) {
                                 return std::string(BodyName(b)) + (trigger ? "Trigger" : "Solid");
                             };
                             return name(info.param.a, info.param.aTrigger) + "With" +
                                    name(info.param.b, info.param.bTrigger);
                         });

TEST_F(Contacts, DisabledComponentsHearNothing) {
    Object& zone = Make("Zone", {0, 0}, Body::None);
    Circle(zone, 1.0f, true);
    // The recorder is disabled, not the collider, so the contact still exists and Ball hears of
    // it.
    Record(zone).SetEnabled(false);
    Object& ball = Make("Ball", {0, 0}, Body::Dynamic);
    Circle(ball, 0.3f);
    Record(ball);
    Step();
    EXPECT_EQ(Take(), (Lines{"Ball.TriggerEnter(Zone)"}));
    // Enabled while the contact is already running, the recorder joins in at the stay and is not
    // sent the enter it missed.
    zone.GetComponent<ContactRecorder>()->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerStay(Ball)", "Ball.TriggerStay(Zone)"}));
}

// The circle spans x -0.5 to 0.5 and the box -0.3 to 0.7, so they overlap deeply, yet with neither
// a trigger nor a dynamic body there is nothing to report.
TEST_F(Contacts, TwoSolidNonDynamicCollidersReportNothing) {
    Object& a = Make("A", {0, 0}, Body::Kinematic);
    Circle(a, 0.5f);
    Record(a);
    Object& b = Make("B", {0.2f, 0}, Body::None);
    Box(b, {1, 1});
    Record(b);
    Step(3);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(Contacts, KinematicBodiesMovingByVelocityReportTheirOverlaps) {
    // A kinematic box slides through a bodiless trigger; a kinematic bar sweeps over another.
    Object& slider = Make("Slider", {-3, 0}, Body::Kinematic);
    Box(slider, {1, 1});
    // A step is 0.02 s, so the slider moves 0.1 per step. Its front edge goes from -2.5 to the
    // zone's edge at -0.5 in 20 steps, and its rear edge passes 0.5 after 40.
    slider.GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    Object& zone = Make("Zone", {0, 0}, Body::None);
    Circle(zone, 0.5f, true);
    // Passing false leaves the stays out of the log, so a run of many steps yields just enters and
    // exits. The slider and the bar have no recorder, which is why one side of each pair is heard.
    Record(zone, false);

    Object& bar = Make("Bar", {0, 10}, Body::Kinematic);
    Box(bar, {4, 0.2f});
    // The bar reaches 2 units from its centre and the hole lies 1.5 out, so the bar covers it at 0
    // and 180 degrees. At 45 degrees the hole's centre is 1.06 from the bar's axis, more than the
    // 0.1 + 0.3 at which they touch.
    bar.GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
    Object& hole = Make("Hole", {1.5f, 10}, Body::None);
    Circle(hole, 0.3f, true);
    Record(hole, false);

    Step();
    EXPECT_EQ(Take(), (Lines{"Hole.TriggerEnter(Bar)"})) << "the bar starts over the hole";
    Step(24);  // 0.5 s: the slider reaches the zone, the bar has turned 45 degrees
    EXPECT_EQ(Take(), (Lines{"Hole.TriggerExit(Bar)", "Zone.TriggerEnter(Slider)"}));
    Step(25);  // 1 s: the slider has left the zone
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerExit(Slider)"}));
    EXPECT_NEAR(bar.transform.Rotation(), 90.0f, 0.5f) << "the kinematic bar writes its pose back";
    Step(50);  // 2 s: the bar's other end comes round
    EXPECT_EQ(Take(), (Lines{"Hole.TriggerEnter(Bar)"}));
}

// --- Kinematic bodies moving by velocity through non-dynamic colliders --------------------------

struct SweepCase {
    const char* name;
    bool sliderTrigger;
    Body target;
    bool targetTrigger;
    float targetSpeed;  // towards the slider (kinematic targets)
    int enterStep;      // the step after which the two 1 x 1 boxes first overlap
    int exitStep;       // the first step after which they are apart again
};

class KinematicSweeps : public Contacts, public testing::WithParamInterface<SweepCase> {};

TEST_P(KinematicSweeps, EnterOnceStayEachStepThenExitWhileARestingPairStays) {
    // A kinematic box slides along x at 0.1 per step, over 8 units, through a 1 x 1 box. Above them
    // a bodiless trigger lies on a static shelf from the start and nothing moves it.
    const SweepCase& tc = GetParam();
    // The extra 0.05 makes the edges meet and part between two steps: they meet after 2.05 units,
    // or 20.5 steps, so the enter falls on step 21, and part after 4.05 units, so the exit falls
    // on step 41. From -3 they would just touch at a whole step and rounding would decide.
    Object& slider = Make("Slider", {-3.05f, 0}, Body::Kinematic);
    Box(slider, {1, 1}, tc.sliderTrigger);
    slider.GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    Record(slider);
    Object& target = Make("Target", {0, 0}, tc.target);
    Box(target, {1, 1}, tc.targetTrigger);
    // With both boxes moving at 5 the gap closes by 0.2 per step, so 2.05 units take 10.25 steps
    // and 4.05 take 20.25, which gives steps 11 and 21. The check also keeps bodiless targets out,
    // as they have no Rigidbody2D to set.
    if (tc.target == Body::Kinematic) target.GetComponent<Rigidbody2D>()->SetVelocity({-tc.targetSpeed, 0});
    Record(target);
    Object& shelf = Make("Shelf", {0, 3}, Body::Static);
    Box(shelf, {4, 0.5f});
    // The lowest point of this circle is y 2.6 while the sweeping boxes end at 0.5, so the two
    // pairs never mix. It shows that a pair in which nothing moves keeps its stay while another
    // pair comes and goes.
    Object& rest = Make("Rest", {0.5f, 3}, Body::None);
    Circle(rest, 0.4f, true);
    Record(rest);

    for (int step = 1; step <= 80; ++step) {
        Step();
        Lines sweep, resting;
        // Lines are split by listener, so the order between the two independent pairs is not
        // tested, while the order within a pair is.
        for (std::string& line : Take())
            (line.starts_with("Rest.") ? resting : sweep).push_back(std::move(line));
        EXPECT_EQ(resting, Lines{step == 1 ? "Rest.TriggerEnter(Shelf)" : "Rest.TriggerStay(Shelf)"})
            << "step " << step;
        // Stays empty before enterStep and after exitStep, so an early, late or repeated callback
        // fails at the very step where it happens.
        Lines expected;
        if (step == tc.enterStep) {
            expected = {"Slider.TriggerEnter(Target)", "Target.TriggerEnter(Slider)"};
        } else if (step > tc.enterStep && step < tc.exitStep) {
            expected = {"Slider.TriggerStay(Target)", "Target.TriggerStay(Slider)"};
        } else if (step == tc.exitStep) {
            expected = {"Slider.TriggerExit(Target)", "Target.TriggerExit(Slider)"};
        }
        EXPECT_EQ(sweep, expected) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics2D, KinematicSweeps,
    testing::Values(SweepCase{"TriggerThroughStaticBox", true, Body::Static, false, 0, 21, 41},
                    SweepCase{"TriggerThroughBodilessTrigger", true, Body::None, true, 0, 21, 41},
                    SweepCase{"SolidThroughStaticTrigger", false, Body::Static, true, 0, 21, 41},
                    SweepCase{"TriggersCrossing", true, Body::Kinematic, true, 5, 11, 21},
                    SweepCase{"TriggerCrossingASolid", true, Body::Kinematic, false, 5, 11, 21}),
    [](const testing::TestParamInfo<SweepCase>& info) { return info.param.name; });

TEST_F(Contacts, AMovingTriggerSeesANeighbourThatGrowsAndOneThatGoes) {
    // The trigger drifts slowly, so it stays well inside its enlarged bounds; the static box next
    // to it is rebuilt larger, so that it reaches the trigger, and is then destroyed.
    Object& drifter = Make("Drifter", {0, 0}, Body::Kinematic);
    Box(drifter, {1, 1}, true);
    // This is 0.002 units per step, so over the whole test the trigger moves only a few hundredths
    // of a unit.
    drifter.GetComponent<Rigidbody2D>()->SetVelocity({0, 0.1f});
    Record(drifter, false);
    Object& block = Make("Block", {3, 0}, Body::Static);
    auto& blockBox = Box(block, {1, 1});
    Object& far = Make("Far", {-3, 0}, Body::None);
    Box(far, {1, 1});
    Step(5);
    EXPECT_EQ(Take(), Lines{});

    // The trigger has hardly moved, so it is the change in its neighbour that must bring the new
    // pair to light in the next step.
    blockBox.SetSize({8, 1});  // now from -1 to 7
    Step();
    EXPECT_EQ(Take(), (Lines{"Drifter.TriggerEnter(Block)"}));
    Step(3);
    EXPECT_EQ(Take(), Lines{}) << "stays are not logged here";

    // The exit is read without a Step in between, so the contact has to end during the
    // DestroyImmediate call itself.
    world.DestroyImmediate(block);
    EXPECT_EQ(Take(), (Lines{"Drifter.TriggerExit(Block)"}));
    // A width of 6.2 around x -3 spans -6.1 to 0.1, past the trigger's left edge at -0.5. A
    // bodiless neighbour that grows must be noticed just as the static one was.
    far.GetComponent<BoxCollider2D>()->SetSize({6.2f, 1});  // now reaches x = 0.1
    Step();
    EXPECT_EQ(Take(), (Lines{"Drifter.TriggerEnter(Far)"}));
    Step(5);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(Contacts, AnOffCentreColliderOnATurningBodyMeetsWhatItSweepsOver) {
    // The box sits 3 units from its body's origin, which turns a quarter round per second: after
    // one second it is over the hole, a quarter round above where it started.
    Object& arm = Make("Arm", {0, 0}, Body::Kinematic);
    Box(arm, {0.5f, 0.5f}).SetOffset({3, 0});
    arm.GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
    Object& hole = Make("Hole", {0, 3}, Body::None);
    Circle(hole, 0.3f, true);
    Record(hole, false);
    // Keeping the step number beside each line lets the timing be checked after the loop. Running
    // on to step 100, half a turn, also shows that nothing more is heard once the box has passed.
    std::vector<std::pair<int, std::string>> heard;
    for (int step = 1; step <= 100; ++step) {
        Step();
        for (std::string& line : Take()) heard.emplace_back(step, std::move(line));
    }
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].second, "Hole.TriggerEnter(Arm)");
    EXPECT_EQ(heard[1].second, "Hole.TriggerExit(Arm)");
    // A step turns the arm 1.8 degrees, so the box is centred over the hole at step 50. They
    // overlap from step 45 at 81 degrees to step 55 at 99, which is 9 degrees either side, and
    // step 56 is the first one apart.
    EXPECT_EQ(heard[0].first, 45) << "the box's corner reaches the hole's edge";
    EXPECT_EQ(heard[1].first, 56);
}

// A component type known to the type registry: physics calls only the contact hooks its type
// declares, so a registered type must still hear every one it has (here inherited).
class RegisteredRecorder : public ContactRecorder {
public:
    static void Reflect(Reflector<RegisteredRecorder>&) {}
};

// Declares two hooks only: a trigger's Enter and a collision's Exit.
class EnterAndExitOnly : public Component {
public:
    static void Reflect(Reflector<EnterAndExitOnly>&) {}
    Lines* log = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override {
        log->push_back("Partial.TriggerEnter(" + other.GetObject().name + ")");
    }
    void OnCollisionExit2D(Collision2D& c) override {
        log->push_back("Partial.CollisionExit(" + c.collider->GetObject().name + ")");
    }
};

TEST_F(Contacts, RegisteredComponentsHearTheHooksTheyDeclare) {
    // Both types are registered before their components are added, so physics meets them as
    // registered types from the first step on.
    TypeRegistry::Instance().Register<RegisteredRecorder>("test.RegisteredRecorder");
    TypeRegistry::Instance().Register<EnterAndExitOnly>("test.EnterAndExitOnly");
    Object& ball = Make("Ball", {0, 0}, Body::Dynamic);
    Circle(ball, 0.3f);
    ball.AddComponent<RegisteredRecorder>().log = &log;
    ball.AddComponent<EnterAndExitOnly>().log = &log;
    Object& zone = Make("Zone", {0, 0}, Body::None);
    Circle(zone, 1, true);
    Object& wall = Make("Wall", {5, 0}, Body::Static);
    Box(wall, {1, 1});

    Step(2);
    // The first step gives the two enters and the second the stay. Partial has no stay hook and so
    // one line, and Ball's recorder comes first because it was added first.
    EXPECT_EQ(Take(),
              (Lines{"Ball.TriggerEnter(Zone)", "Partial.TriggerEnter(Zone)", "Ball.TriggerStay(Zone)"}));
    // The ball now reaches x 4.9 and the wall begins at 4.5, so one step both ends the trigger
    // contact and begins the collision. Partial hears neither, as it declares no trigger exit and
    // no collision enter.
    ball.transform.SetPosition({4.6f, 0, 0});
    Step(2);
    EXPECT_EQ(Take(),
              (Lines{"Ball.TriggerExit(Zone)", "Ball.CollisionEnter(Wall)", "Ball.CollisionStay(Wall)"}));
    ball.transform.SetPosition({-5, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"Ball.CollisionExit(Wall)", "Partial.CollisionExit(Wall)"}));
}

// --- Collisions ---------------------------------------------------------------------------------

class CollisionPairs : public Contacts, public testing::WithParamInterface<Body> {};

TEST_P(CollisionPairs, ReportEnterStayAndExitToBothObjects) {
    Object& ball = Make("Ball", {-2, 0}, Body::Dynamic);
    Circle(ball, 0.5f);
    Record(ball);
    // The ball covers 0.08 per step and starts 1 unit from the wall's face, so they meet after
    // about 13 steps, well within the 50 the loop allows.
    ball.GetComponent<Rigidbody2D>()->SetVelocity({4, 0});
    Object& wall = Make("Wall", {0, 0}, GetParam());
    Box(wall, {1, 1});
    Record(wall);

    Lines first;
    // Stopping at the first step that logs something means the exact step of impact need not be
    // known, and the step after it must then be the stay.
    for (int i = 0; i < 50 && first.empty(); ++i) {
        Step();
        first = Take();
    }
    EXPECT_EQ(first, (Lines{"Ball.CollisionEnter(Wall)", "Wall.CollisionEnter(Ball)"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"Ball.CollisionStay(Wall)", "Wall.CollisionStay(Ball)"}));

    ball.transform.SetPosition({-10, 0, 0});
    // Whatever velocity the hit left is cleared, so the ball cannot drift on from its new place.
    ball.GetComponent<Rigidbody2D>()->SetVelocity({});
    Step();
    EXPECT_EQ(Take(), (Lines{"Ball.CollisionExit(Wall)", "Wall.CollisionExit(Ball)"}));
    Step();
    EXPECT_EQ(Take(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Physics2D, CollisionPairs,
                         testing::Values(Body::None, Body::Static, Body::Kinematic, Body::Dynamic),
                         [](const testing::TestParamInfo<Body>& info) {
                             return std::string("BallWith") + BodyName(info.param) + "Wall";
                         });

// Keeps the first collision it is told about.
class CollisionKeeper : public Component {
public:
    static void Reflect(Reflector<CollisionKeeper>&) {}
    bool got = false;
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Collider2D* own = nullptr;
    Vec2 normal, relative, point;
    std::size_t points = 0;
    void OnCollisionEnter2D(Collision2D& c) override {
        // Later enters are ignored, so a second touch cannot overwrite the values of the first
        // impact.
        if (got) return;
        got = true;
        // The values are copied out during the call instead of keeping a pointer to c, which is
        // lent for the callback.
        collider = c.collider;
        rigidbody = c.rigidbody;
        own = c.ownCollider;
        normal = c.normal;
        relative = c.relativeVelocity;
        points = c.Contacts().size();
        // Without contact points the default stays in place, so a reader should check points
        // before using point.
        if (points > 0) point = c.Contacts()[0].point;
    }
};

TEST_F(Contacts, CollisionTellsTheOtherColliderBodyNormalAndImpactVelocity) {
    Object& ball = Make("Ball", {-2, 0}, Body::Dynamic);
    auto& ballCollider = Circle(ball, 0.5f);
    auto& ballSees = ball.AddComponent<CollisionKeeper>();
    ball.GetComponent<Rigidbody2D>()->SetVelocity({4, 0});
    Object& wall = Make("Wall", {0, 0}, Body::Kinematic);
    wall.tag = "Respawn";
    auto& wallCollider = Box(wall, {1, 1});
    auto& wallSees = wall.AddComponent<CollisionKeeper>();
    Step(50);

    ASSERT_TRUE(ballSees.got);
    EXPECT_EQ(ballSees.collider, &wallCollider);
    EXPECT_EQ(ballSees.collider->GetObject().tag, "Respawn");
    EXPECT_EQ(ballSees.rigidbody, wall.GetComponent<Rigidbody2D>());
    EXPECT_EQ(ballSees.own, &ballCollider);
    EXPECT_NEAR(ballSees.normal.x, -1, 1e-3f) << "from the other collider towards this one";
    EXPECT_NEAR(ballSees.normal.y, 0, 1e-3f);
    EXPECT_NEAR(ballSees.relative.x, -4, 0.05f) << "the wall's velocity minus the ball's, before the hit";
    EXPECT_GE(ballSees.points, 1u);
    // The ball meets the wall's left face, which lies half the wall's width from the origin, at x
    // -0.5.
    EXPECT_NEAR(ballSees.point.x, -0.5f, 0.05f);

    ASSERT_TRUE(wallSees.got);
    EXPECT_EQ(wallSees.collider, &ballCollider);
    EXPECT_EQ(wallSees.rigidbody, ball.GetComponent<Rigidbody2D>());
    EXPECT_NEAR(wallSees.normal.x, 1, 1e-3f);
    // For the wall the other body is the ball, so the difference is 4 - 0 = 4, and both the normal
    // and the velocity have the opposite sign to what the ball sees.
    EXPECT_NEAR(wallSees.relative.x, 4, 0.05f);
}

TEST_F(Contacts, ATriggerTurnedSolidEndsTheTriggerContactAndBeginsACollision) {
    // The ball's lowest point is y 0.4 and the post's top is 0.5, so they overlap by 0.1 from the
    // start.
    Object& ball = Make("Ball", {0, 0.9f}, Body::Dynamic);
    Circle(ball, 0.5f);
    Record(ball, false);
    Object& post = Make("Post", {0, 0}, Body::None);
    auto& postCollider = Box(post, {1, 1}, true);
    Record(post, false);
    Step();
    EXPECT_EQ(Take(), (Lines{"Ball.TriggerEnter(Post)", "Post.TriggerEnter(Ball)"}));
    // Nothing is moved by the test here: the flag alone ends one kind of contact and begins the
    // other. Both exits must come before both enters within the same step.
    postCollider.SetTrigger(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"Ball.TriggerExit(Post)", "Post.TriggerExit(Ball)", "Ball.CollisionEnter(Post)",
                             "Post.CollisionEnter(Ball)"}));
}

// --- Contacts end when a collider goes ------------------------------------------------------------

struct EndCase {
    const char* name;
    Body other;  // the body of the trigger's partner (a bodiless partner makes an own-scan pair)
};

class ContactEnd : public Contacts, public testing::WithParamInterface<EndCase> {
protected:
    // Each test of this suite starts from a running contact: the zone reaches x 1 and the prop
    // begins at x 0. The ASSERT keeps the test body from running if that contact did not come
    // about, since an exit would then mean nothing.
    void SetUp() override {
        Object& zone = Make("Zone", {0, 0}, Body::None);
        zoneCollider = &Circle(zone, 1.0f, true);
        Record(zone, false);
        prop = &Make("Prop", {0.5f, 0}, GetParam().other);
        propCollider = &Circle(*prop, 0.5f);
        Record(*prop, false);
        Step();
        ASSERT_EQ(Take(), (Lines{"Zone.TriggerEnter(Prop)", "Prop.TriggerEnter(Zone)"}));
    }
    // These point at objects the world owns and are set in SetUp. Once a test has destroyed the
    // prop, prop and propCollider must not be used again.
    Collider2D* zoneCollider = nullptr;
    Collider2D* propCollider = nullptr;
    Object* prop = nullptr;
};

TEST_P(ContactEnd, DisablingAColliderEndsItsContactsAtOnce) {
    // No step follows before the lines are read, so the exit must be sent from within SetEnabled.
    // Both sides hear it, because the prop itself is still active.
    propCollider->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerExit(Prop)", "Prop.TriggerExit(Zone)"}));
    Step(2);
    EXPECT_EQ(Take(), Lines{}) << "no stay for a disabled collider";
    propCollider->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerEnter(Prop)", "Prop.TriggerEnter(Zone)"}));
}

TEST_P(ContactEnd, DeactivatingAnObjectEndsItsContactsAndItHearsNothing) {
    prop->SetActive(false);
    // The prop's own exit is missing because its object is no longer active, while the zone still
    // learns that its partner has gone.
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerExit(Prop)"}));
    Step(2);
    EXPECT_EQ(Take(), Lines{});
    prop->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerEnter(Prop)", "Prop.TriggerEnter(Zone)"}));
}

TEST_P(ContactEnd, DestroyingAnObjectEndsItsContacts) {
    // Unlike DestroyImmediate, this leaves the prop alive until the end of the frame, so the exit
    // shows up after the step and not straight after the call.
    world.Destroy(*prop);
    Step();  // the stay of this step, then the destroy at the end of the frame
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerExit(Prop)"}));
    Step();
    EXPECT_EQ(Take(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Physics2D, ContactEnd,
                         testing::Values(EndCase{"DynamicProp", Body::Dynamic},
                                         EndCase{"BodilessProp", Body::None}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// --- Callbacks that tear things down ---------------------------------------------------------------

enum class Sabotage {
    // The variants ending in Now remove an object while physics is still handing out callbacks,
    // and Later leaves that to the end of the frame. The other two keep the objects alive but end
    // their contacts in mid-dispatch.
    DestroyOtherNow,
    DestroyOtherLater,
    DeactivateOther,
    DisableOwnCollider,
    DestroySelfNow
};

// On its first trigger enter, does something drastic to the other object or itself.
class Saboteur : public Component {
public:
    static void Reflect(Reflector<Saboteur>&) {}
    Sabotage what = Sabotage::DestroyOtherNow;
    // No flag is kept, so this runs for each enter it hears: with two balls in the zone, both can
    // be hit in the same step.
    void OnTriggerEnter2D(Collider2D& other) override {
        World& w = *GetWorld();
        switch (what) {
            case Sabotage::DestroyOtherNow:
                w.DestroyImmediate(other.GetObject());
                break;
            case Sabotage::DestroyOtherLater:
                w.Destroy(other.GetObject());
                break;
            case Sabotage::DeactivateOther:
                other.GetObject().SetActive(false);
                break;
            case Sabotage::DisableOwnCollider:
                // This ends the zone's contacts from inside one of their own callbacks, so the
                // dispatch has to cope with pairs that vanish under it.
                GetComponent<Collider2D>()->SetEnabled(false);
                break;
            case Sabotage::DestroySelfNow:
                // This destroys the component whose method is running, so no member may be touched
                // after the call.
                w.DestroyImmediate(GetObject());
                break;
        }
    }
};

std::string SabotageName(Sabotage s) {
    switch (s) {
        case Sabotage::DestroyOtherNow:
            return "DestroyOtherNow";
        case Sabotage::DestroyOtherLater:
            return "DestroyOtherLater";
        case Sabotage::DeactivateOther:
            return "DeactivateOther";
        case Sabotage::DisableOwnCollider:
            return "DisableOwnCollider";
        case Sabotage::DestroySelfNow:
            return "DestroySelfNow";
    }
    // Reached just for a value outside the enum, so that the function still returns something.
    return "?";
}

class TearDownInCallback : public Contacts, public testing::WithParamInterface<Sabotage> {};

TEST_P(TearDownInCallback, DispatchCarriesOnSafely) {
    // Two balls overlap the saboteur's zone and a second zone; every object records.
    Object& zone = Make("Zone", {0, 0}, Body::None);
    Circle(zone, 2.0f, true);
    // Added before the recorder, so on the zone the damage is done before the recorder's turn
    // comes.
    zone.AddComponent<Saboteur>().what = GetParam();
    Record(zone, false);
    Object& other = Make("Other", {0, 0}, Body::None);
    Circle(other, 2.0f, true);
    Record(other, false);
    Handle<Object> balls[2];
    for (int i = 0; i < 2; ++i) {
        // The balls sit 0.5 apart with radius 0.3, so they overlap each other as well and lie
        // wholly inside both circles of radius 2.
        Object& ball = Make(i == 0 ? "B0" : "B1", {i * 0.5f, 0}, Body::Dynamic);
        Circle(ball, 0.3f);
        Record(ball, false);
        balls[i] = ball.Ref();
    }
    for (int i = 0; i < 5; ++i) Step();
    const Lines lines = Take();

    // Whatever was torn down, every Enter a survivor heard about a gone or hidden partner is
    // matched by an Exit, and nothing is heard about it afterwards.
    for (const auto& partner : {"B0", "B1", "Zone"}) {
        for (const auto& listener : {"Other", "B0", "B1", "Zone"}) {
            const std::string enter = std::string(listener) + ".TriggerEnter(" + partner + ")";
            const std::string exit = std::string(listener) + ".TriggerExit(" + partner + ")";
            const auto e = std::count(lines.begin(), lines.end(), enter);
            const auto x = std::count(lines.begin(), lines.end(), exit);
            // A pair may enter at most once, and an exit needs an enter before it. Fewer exits
            // than enters is accepted, since a contact may still be running after five steps and a
            // destroyed listener hears no exit.
            EXPECT_LE(e, 1) << enter;
            EXPECT_LE(x, e) << exit;
        }
    }
    EXPECT_TRUE(world.Errors().empty());
    world.Tick(0.02f);  // and the next steps run as usual
}

INSTANTIATE_TEST_SUITE_P(Physics2D, TearDownInCallback,
                         testing::Values(Sabotage::DestroyOtherNow, Sabotage::DestroyOtherLater,
                                         Sabotage::DeactivateOther, Sabotage::DisableOwnCollider,
                                         Sabotage::DestroySelfNow),
                         [](const testing::TestParamInfo<Sabotage>& info) {
                             return SabotageName(info.param);
                         });

TEST_F(Contacts, DestroyingTheOtherObjectInEnterStopsItsRemainingCallbacks) {
    Object& zone = Make("Zone", {0, 0}, Body::None);
    Circle(zone, 1.0f, true);
    zone.AddComponent<Saboteur>().what = Sabotage::DestroyOtherNow;
    Record(zone);
    Object& ball = Make("Ball", {0, 0}, Body::Dynamic);
    Circle(ball, 0.3f);
    Record(ball);
    Handle<Object> ref = ball.Ref();
    Step();
    // The handle turns false once its object is destroyed, which shows that the ball went during
    // the step.
    EXPECT_FALSE(ref);
    // The saboteur runs before the recorder on Zone, and the ball is gone before its own turn.
    EXPECT_EQ(Take(), Lines{});
    Step();
    EXPECT_EQ(Take(), Lines{});
}

// --- Overlaps of non-dynamic colliders against Box2D's own overlap test -------------------------

struct MoverCase {
    const char* name;
    bool circle;     // a round trigger instead of a square one
    // This is the x part of the velocity, and y gets a fifth of it: 0.6 gives (0.6, 0.12).
    float speed;     // units per second, along a slanted line
    float spin;      // degrees per second
    int teleportAt;  // the step before which code moves the trigger back (0: never)
    // Used by the cases that name no start of their own; the one that turns on the spot begins
    // among the boxes instead.
    Vec2 start{-7, -1.3f};
};

class OverlapsAgainstBox2D : public Contacts, public testing::WithParamInterface<MoverCase> {};

TEST_P(OverlapsAgainstBox2D, EveryStepReportsExactlyThePairsThatOverlap) {
    // A kinematic trigger crosses a field of tilted static boxes (slowly: its results are kept over
    // many steps; fast: it jumps over boxes between two steps). After each step the pairs it
    // reports as entered or staying must be those Box2D's own overlap test finds at the poses of
    // that step, except within a hair of touching, where rounding may go either way.
    const MoverCase& tc = GetParam();
    Object& mover = Make("Mover", tc.start, Body::Kinematic);
    constexpr float kHalf = 0.35f;
    if (tc.circle) {
        Circle(mover, kHalf, true);
    } else {
        Box(mover, {2 * kHalf, 2 * kHalf}, true);
    }
    auto& rb = *mover.GetComponent<Rigidbody2D>();
    rb.SetVelocity(Vec2{1, 0.2f} * tc.speed);
    rb.SetAngularVelocity(tc.spin);
    Record(mover);
    struct Block {
        Object* object;
        float x, y, hx, hy, degrees;
    };
    std::vector<Block> blocks;
    for (int i = 0; i < 12; ++i) {
        // The remainders vary height, size and tilt without randomness, so a failure repeats.
        // Block 5, for example, is at (-0.5, -0.82) with half sizes 0.4 and 0.16, tilted by 85
        // degrees.
        Block b{nullptr,
                -5.5f + i * 1.0f,
                -1.0f + 0.18f * static_cast<float>(i % 4),
                0.3f + 0.05f * (i % 3),
                0.12f + 0.04f * (i % 2),
                17.0f * static_cast<float>(i)};
        b.object = &Make("Block" + std::to_string(i), {b.x, b.y}, Body::None);
        b.object->transform.SetLocalRotation(b.degrees);
        Box(*b.object, {2 * b.hx, 2 * b.hy});
        blocks.push_back(b);
    }

    int reported = 0;
    for (int step = 1; step <= 250; ++step) {
        // Moved just before the step, so that step must already report the pairs at the new place
        // and not results kept from the old one.
        if (step == tc.teleportAt) mover.transform.SetPosition({-4.2f, -0.9f, 0});
        Step();
        std::vector<std::string> heard;
        for (const std::string& line : Take()) {
            // An exit means the pair no longer overlaps, so just enters and stays count as a
            // reported overlap.
            if (line.find("TriggerExit") == std::string::npos) heard.push_back(line);
        }
        // Read after the step, so the check uses the pose the body ended up with. b2Rot takes
        // radians, while Rotation is in degrees.
        b2Transform moverPose({rb.Position().x, rb.Position().y}, b2Rot(rb.Rotation() * kDeg2Rad));
        b2PolygonShape square;
        square.SetAsBox(kHalf, kHalf);
        b2CircleShape round;
        round.m_radius = kHalf;
        // The cast gives both branches the common base type, so the reference binds to the chosen
        // shape itself.
        const b2Shape& moverShape = tc.circle ? static_cast<const b2Shape&>(round) : square;
        for (const Block& b : blocks) {
            b2PolygonShape shape;
            shape.SetAsBox(b.hx, b.hy);
            b2DistanceInput input;
            input.proxyA.Set(&shape, 0);
            input.proxyB.Set(&moverShape, 0);
            input.transformA = b2Transform({b.x, b.y}, b2Rot(b.degrees * kDeg2Rad));
            input.transformB = moverPose;
            input.useRadii = false;  // the cores' distance; b2TestOverlap takes the radii off it
            b2SimplexCache cache;
            // b2Distance starts from what the cache holds, so an unset count would make it read
            // garbage; zero means a fresh start.
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            // Box2D polygons carry a thin skin as their radius, so even two boxes count as
            // overlapping slightly before their cores meet. For the circle the radius is its full
            // 0.35 and the core is a point.
            const float radii = shape.m_radius + moverShape.m_radius;
            if (std::fabs(output.distance - radii) < 1e-4f) continue;  // a hair from touching
            const bool overlap = output.distance < radii;
            const std::string name = b.object->name;
            const bool said = std::any_of(heard.begin(), heard.end(), [&](const std::string& line) {
                // The brackets are part of the match, so a line about Block11 is not taken for
                // Block1.
                return line.ends_with("(" + name + ")");
            });
            EXPECT_EQ(said, overlap) << name << " at step " << step;
            reported += said;
        }
    }
    // Without this the test would also pass if the trigger never met a box, as silence and no
    // overlap agree.
    EXPECT_GT(reported, 0) << "the trigger met some of the boxes";
}

// At 45 units per second the trigger jumps 0.9 along x in a step, more than its own width of 0.7,
// while at 0.6 it creeps by 0.012, so both fresh and long-kept results are tested.
INSTANTIATE_TEST_SUITE_P(Physics2D, OverlapsAgainstBox2D,
                         testing::Values(MoverCase{"SlowSquare", false, 0.6f, 0, 0},
                                         MoverCase{"SlowTurningSquare", false, 0.6f, 40, 0},
                                         MoverCase{"SlowCircleMovedBackByCode", true, 0.6f, 0, 160},
                                         MoverCase{"FastTurningSquareJumpingOverBoxes", false, 45, 200, 0},
                                         MoverCase{"TurningOnTheSpot", false, 0, 90, 0, {-5.0f, -0.75f}}),
                         [](const testing::TestParamInfo<MoverCase>& info) { return info.param.name; });

}  // namespace
