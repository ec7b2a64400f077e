/*
 * Checks how rigidbodies and hinges behave when driven through their components: poses written
 * back to transforms, moves made by code, constraints, mass, run-time changes, joints, scene
 * fields and bad numbers. Most tests build a small scene with the shared fixture, step it and
 * compare the result with a value worked out by hand. Two build their own World instead, one of
 * them to run the same scene twice. Tolerances leave room for the solver, while exact comparisons
 * mark values that must not drift at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"

#include "engine/core/JsonRead.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using namespace physics_test;

namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, DynamicBodyWritesItsPoseBackKeepingDepth) {
    Object& ball = Make("Ball", {1, 5}, Body::Dynamic);
    // Make takes only x and y, so the depth is set here. A write-back that rebuilt the whole
    // position would lose the 3.
    ball.transform.SetPosition({1, 5, 3});
    Circle(ball, 0.5f);
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetAngularVelocity(90);
    // Without drag, 90 degrees per second for one second gives exactly the 90 degrees expected
    // below.
    rb.SetAngularDrag(0);
    Step(50);  // one second of free fall
    const Vec3 p = ball.transform.Position();
    EXPECT_NEAR(p.x, 1, 1e-4f);
    // The formula gives a drop of 4.905. Stepping that updates velocity before position drops 9.81
    // * 0.02 * 0.02 * 1275 = 5.00 in 50 steps, and the tolerance covers that difference.
    EXPECT_NEAR(p.y, 5 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(p.z, 3) << "depth is the transform's own";
    EXPECT_NEAR(ball.transform.Rotation(), 90, 0.5f) << "degrees";
    EXPECT_NEAR(rb.AngularVelocity(), 90, 1e-3f);
    EXPECT_NEAR(rb.Velocity().y, -9.81f, 0.01f);
}

TEST_F(Bodies, DynamicBodyUnderAParentWritesItsWorldPose) {
    Object& stage = Make("Stage", {10, 0}, Body::None);
    // The turned and shifted parent makes local and world axes differ. If the world pose were
    // written as a local one, the ball would move sideways or jump.
    stage.transform.SetLocalRotation(90);
    Object& ball = Make("Ball", {0, 0}, Body::Dynamic);
    ball.transform.SetParent(&stage.transform);
    // Set after parenting, so that the world position is (10, 5) whatever SetParent did to it.
    ball.transform.SetPosition({10, 5, 0});
    Circle(ball, 0.5f);
    Step(25);
    EXPECT_NEAR(ball.transform.Position().x, 10, 1e-3f);
    EXPECT_LT(ball.transform.Position().y, 4.5f);
    const Vec2 before = ball.GetComponent<Rigidbody2D>()->Position();
    Step();
    // If the write-back counted as a move by code, the body could be put back or stopped on each
    // step. One more step must still lower it.
    EXPECT_LT(ball.GetComponent<Rigidbody2D>()->Position().y, before.y)
        << "its own write-back is not taken for a move by code";
    EXPECT_LT(ball.GetComponent<Rigidbody2D>()->Velocity().y, -2.0f);
}

TEST_F(Bodies, MovingAStaticColliderByItsTransformPutsItUnderAFallingBall) {
    Object& ball = Make("Ball", {0, 3}, Body::Dynamic);
    Circle(ball, 0.5f);
    // The floor hangs below a prop rig; moving the rig moves the floor's world pose.
    Object& rig = Make("Rig", {20, 0}, Body::None);
    Object& floor = Make("Floor", {0, 0}, Body::None);
    floor.transform.SetParent(&rig.transform, false);
    floor.transform.SetLocalRotation(-30);
    Box(floor, {4, 1});
    // Steps once with the rig still at x = 20, so the move below has to change a floor that the
    // simulation already knows.
    Step();
    rig.transform.SetPosition({0, 0, 0});
    // The rig's 30 degrees cancel the floor's local -30, which leaves the floor level in the
    // world.
    rig.transform.SetLocalRotation(30);
    Step(100);
    // Half the floor's thickness plus the ball's radius: 0.5 + 0.5 = 1.0.
    EXPECT_NEAR(ball.transform.Position().y, 1.0f, 0.05f) << "the ball rests on the moved, level floor";
    EXPECT_NEAR(ball.transform.Position().x, 0, 0.05f);
}

TEST_F(Bodies, TeleportingADynamicBodyKeepsItsVelocity) {
    physics.SetGravity({0, 0});
    Object& ball = Make("Ball", {0, 0}, Body::Dynamic);
    Circle(ball, 0.5f);
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetVelocity({2, 0});
    Step();
    ball.transform.SetPosition({-10, 4, 0});
    Step();
    // One step of travel from the new place: 2 * 0.02 = 0.04. The distance covered before the
    // teleport is gone, but the velocity is kept.
    EXPECT_NEAR(ball.transform.Position().x, -10 + 2 * 0.02f, 1e-4f);
    EXPECT_NEAR(ball.transform.Position().y, 4, 1e-4f);
    EXPECT_NEAR(rb.Velocity().x, 2, 1e-4f);
}

// --- Constraints --------------------------------------------------------------------------------

struct ConstraintCase {
    const char* name;
    RigidbodyConstraints2D constraints;
    // Whether the position may change; turns says the same for the rotation. The two are
    // independent, so the four cases cover each combination.
    bool moves;
    bool turns;
};

class Constraints : public PhysicsTest, public testing::WithParamInterface<ConstraintCase> {};

TEST_P(Constraints, GovernFallingAndSpinningFromATorqueImpulse) {
    const ConstraintCase& tc = GetParam();
    Object& ball = Make("Ball", {0, 0}, Body::Dynamic);
    Circle(ball, 0.5f);
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetConstraints(tc.constraints);
    // Set after the constraints, so a frozen position also has to win over a velocity given later.
    rb.SetVelocity({3, 0});
    rb.AddTorque(0.1f, ForceMode2D::Impulse);
    Step(25);
    const Vec3 p = ball.transform.Position();
    if (tc.moves) {
        // Half a second of free fall is about 1.2 down, and 3 units per second carry the ball up
        // to 1.5 sideways, so both limits leave some margin.
        EXPECT_LT(p.y, -1.0f);
        EXPECT_GT(p.x, 1.0f);
    } else {
        // Compared exactly, since a held body must not creep even by a rounding error.
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(rb.Velocity(), Vec2{});
    }
    if (tc.turns)
        EXPECT_GT(std::fabs(ball.transform.Rotation()), 10.0f);
    else
        EXPECT_EQ(ball.transform.Rotation(), 0);
}

// The lambda makes each case's name the end of its test name, as in .../FreezePosition. The names
// must therefore be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rigidbody2D, Constraints,
    testing::Values(ConstraintCase{"None", RigidbodyConstraints2D::None, true, true},
                    ConstraintCase{"FreezePosition", RigidbodyConstraints2D::FreezePosition, false, true},
                    ConstraintCase{"FreezeRotation", RigidbodyConstraints2D::FreezeRotation, true, false},
                    ConstraintCase{"FreezeAll", RigidbodyConstraints2D::FreezeAll, false, false}),
    [](const testing::TestParamInfo<ConstraintCase>& info) { return info.param.name; });

TEST(Rigidbody2D, FrozenPositionBodyKeepsSpinningAndIsNotPushed) {
    World world;
    world.AddSystem<Physics2D>().SetGravity({0, 0});
    Scene& s = world.CreateScene("T");
    Object& ball = s.CreateObject("Ball");
    ball.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    auto& rb = ball.AddComponent<Rigidbody2D>();
    rb.SetAngularDrag(0);
    rb.SetConstraints(RigidbodyConstraints2D::FreezePosition);
    // The only spin given on purpose, and it is negative. The rotation check below relies on that
    // sign.
    rb.AddTorque(-0.05f, ForceMode2D::Impulse);
    // A heavy ball is thrown at the frozen one.
    Object& shot = s.CreateObject("Shot");
    // Slightly above the centre line, so the hit is not quite head-on.
    shot.transform.SetPosition({-3, 0.1f, 0});
    shot.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    auto& shotBody = shot.AddComponent<Rigidbody2D>();
    shotBody.SetMass(20);
    shotBody.SetVelocity({6, 0});
    for (int i = 0; i < 50; ++i) world.Tick(0.02f);
    EXPECT_EQ(ball.transform.Position(), Vec3(0, 0, 0));
    EXPECT_LT(ball.transform.Rotation(), -10.0f) << "a frozen position still turns";
    // Two radii of 0.5 touch when the centres are 1 apart, which with the 0.1 offset is at about x
    // = -0.995. The limit of -0.9 allows a little overlap.
    EXPECT_LT(shot.transform.Position().x, -0.9f) << "the shot did not get through";
    EXPECT_LT(shotBody.Velocity().x, 1.0f);
    // Area at density one: pi * 0.5 * 0.5. Holding the position must not show up in the reported
    // mass.
    EXPECT_NEAR(rb.Mass(), kPi * 0.25f, 1e-4f) << "the mass reported is the real one";

    // Moving a frozen body by its transform moves where it is held.
    ball.transform.SetPosition({-5, 5, 0});
    world.Tick(0.02f);
    // The second tick shows that the body stays at the new place and is not pulled back to the old
    // one.
    world.Tick(0.02f);
    EXPECT_EQ(ball.transform.Position(), Vec3(-5, 5, 0));

    // Released, it moves again.
    rb.SetConstraints(RigidbodyConstraints2D::None);
    rb.SetVelocity({0, -2});
    for (int i = 0; i < 10; ++i) world.Tick(0.02f);
    // Ten ticks are 0.2 s, so a speed of 2 takes the ball from 5 to about 4.6.
    EXPECT_LT(ball.transform.Position().y, 4.7f);
}

TEST_F(Bodies, MassComesFromTheCollidersAtDensityOneIncludingChildren) {
    Object& cart = Make("Cart", {0, 0}, Body::Dynamic);
    Box(cart, {2, 1});
    Object& wheel = Make("Wheel", {0, 0}, Body::None);
    wheel.transform.SetParent(&cart.transform);
    wheel.transform.SetLocalPosition({0, -1, 0});
    Circle(wheel, 0.5f);
    auto& rb = *cart.GetComponent<Rigidbody2D>();
    // The box gives 2 * 1 and the child's wheel pi * 0.25, about 2.785 together. No step has run
    // yet, so the mass has to be up to date on request.
    EXPECT_NEAR(rb.Mass(), 2 + kPi * 0.25f, 1e-3f);
    EXPECT_EQ(wheel.GetComponent<CircleCollider2D>()->AttachedRigidbody(), &rb);
    // An explicit mass replaces the sum taken from the colliders.
    rb.SetMass(5);
    EXPECT_FLOAT_EQ(rb.Mass(), 5);

    // The child's collider moves with the parent's body.
    Object& floor = Make("Floor", {0, -5}, Body::None);
    Box(floor, {10, 1});
    Step(100);
    // From the floor's centre: half its thickness to the top, the wheel's radius to its centre,
    // then 1 up to the cart, which gives -3.
    EXPECT_NEAR(cart.transform.Position().y, -5 + 0.5f + 1.0f + 0.5f, 0.05f) << "resting on its wheel";
}

TEST_F(Bodies, ARunTimeRadiusChangeTakesEffectAtTheNextStep) {
    Object& zone = Make("Zone", {0, 0}, Body::None);
    auto& circle = Circle(zone, 0.5f, true);
    // Stay callbacks are left out, so the log holds just the enters and exits. Neither object has
    // a body, yet the triggers must still report each other.
    Record(zone, false);
    Object& prop = Make("Prop", {1.5f, 0}, Body::None);
    Circle(prop, 0.5f, true);
    Record(prop, false);
    Step();
    // The centres are 1.5 apart and the radii add up to 1.0, so nothing touches yet.
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(physics.OverlapPoint({0.8f, 0}), nullptr);

    circle.SetRadius(1.5f);
    // x = 0.8 lies within the new radius of 1.5 but outside the prop, which starts at 1.0.
    EXPECT_EQ(physics.OverlapPoint({0.8f, 0}, 1u), &circle) << "queries see the change at once";
    Step();
    // The radii now add up to 2.0, more than the 1.5 between the centres.
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerEnter(Prop)", "Prop.TriggerEnter(Zone)"}));

    // Scale counts too: halving the zone's scale shrinks it out of the prop.
    zone.transform.SetLocalScale({0.5f, 0.5f, 1});
    Step();
    // The scaled radius is 1.5 * 0.5 = 0.75, and 0.75 + 0.5 = 1.25 falls short of 1.5, so the
    // overlap ends.
    EXPECT_EQ(Take(), (Lines{"Zone.TriggerExit(Prop)", "Prop.TriggerExit(Zone)"}));
}

TEST_F(Bodies, ChangingTheBodyTypeAtRunTimeTakesEffect) {
    Object& ball = Make("Ball", {0, 0}, Body::Kinematic);
    Circle(ball, 0.5f);
    Step(10);
    EXPECT_EQ(ball.transform.Position().y, 0) << "kinematic: no gravity";
    ball.GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
    Step(10);
    // Ten steps of free fall are about 0.2 down, well past the limit.
    EXPECT_LT(ball.transform.Position().y, -0.1f);
}

TEST(Rigidbody2D, TwoIdenticalRunsAreBitIdentical) {
    // Builds a new World on each call, so nothing is carried from one run to the next through the
    // world itself.
    const auto run = [] {
        World world;
        world.AddSystem<Physics2D>();
        Scene& s = world.CreateScene("T");
        Object& floor = s.CreateObject("Floor");
        floor.transform.SetLocalRotation(10);
        floor.AddComponent<BoxCollider2D>().SetSize({10, 1});
        std::vector<Object*> balls;
        for (int i = 0; i < 5; ++i) {
            Object& b = s.CreateObject("Ball");
            b.transform.SetPosition({i * 0.7f - 1.5f, 2.0f + i, 0});
            b.AddComponent<CircleCollider2D>().SetRadius(0.3f);
            // Each ball gets a different impulse, with none for the first. Together with the
            // tilted floor this gives the solver varied contacts to repeat.
            b.AddComponent<Rigidbody2D>().AddTorque(0.01f * i, ForceMode2D::Impulse);
            balls.push_back(&b);
        }
        for (int i = 0; i < 150; ++i) world.Tick(1.0f / 60);
        std::vector<float> out;
        for (Object* b : balls) {
            out.push_back(b->transform.Position().x);
            out.push_back(b->transform.Position().y);
            out.push_back(b->transform.Rotation());
        }
        return out;
    };
    // Vector equality compares the floats without tolerance, so a difference in the last bit
    // fails, and so would a NaN in either run.
    EXPECT_EQ(run(), run());
}

// --- Hinge ----------------------------------------------------------------------------------

TEST_F(Bodies, HingeKeepsABodyAtItsWorldAnchor) {
    // A bar pinned at its left end swings down under gravity.
    Object& bar = Make("Bar", {1, 0}, Body::Dynamic);
    Box(bar, {2, 0.2f});
    auto& hinge = bar.AddComponent<HingeJoint2D>();
    // The bar is 2 long and centred on x = 1, so its local (-1, 0) is its left end at the world
    // origin. With no connected body set, the connected anchor is that same world point, and the
    // joint starts without strain.
    hinge.SetAnchor({-1, 0});
    hinge.SetConnectedAnchor({0, 0});
    Step(100);
    EXPECT_TRUE(hinge.IsConnected());
    const Vec3 pin = bar.transform.TransformPoint({-1, 0, 0});
    EXPECT_NEAR(pin.x, 0, 0.02f);
    EXPECT_NEAR(pin.y, 0, 0.02f);
    EXPECT_GT(std::fabs(bar.transform.Rotation()), 20.0f) << "it swung";
}

TEST_F(Bodies, HingeToAnotherBodyFollowsThatBody) {
    physics.SetGravity({0, 0});
    Object& cart = Make("Cart", {0, 0}, Body::Kinematic);
    Box(cart, {1, 1});
    cart.GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
    Object& tail = Make("Tail", {0, -2}, Body::Dynamic);
    Box(tail, {0.2f, 1});
    auto& hinge = tail.AddComponent<HingeJoint2D>();
    hinge.SetAnchor({0, 0.5f});
    // From here on the connected anchor is read in the cart's space. The tail's anchor is at -2 +
    // 0.5 = -1.5 in the world, which matches the cart's (0, -1.5), so the joint starts closed.
    hinge.SetConnectedBody(cart.GetComponent<Rigidbody2D>()->Ref<Rigidbody2D>());
    hinge.SetConnectedAnchor({0, -1.5f});
    Step(50);
    const Vec3 pin = tail.transform.TransformPoint({0, 0.5f, 0});
    const Vec3 target = cart.transform.TransformPoint({0, -1.5f, 0});
    // 2 units per second for one second. The kinematic cart is not slowed by the tail it drags.
    EXPECT_NEAR(cart.transform.Position().x, 2, 1e-3f);
    EXPECT_NEAR(pin.x, target.x, 0.05f);
    EXPECT_NEAR(pin.y, target.y, 0.05f);

    // Changing the connected anchor at run time re-pins the joint.
    hinge.SetConnectedAnchor({0, -3.0f});
    // The new anchor is 1.5 lower than the old one. The joint gets a second to pull the tail
    // there, and the check allows it a wider tolerance.
    Step(50);
    const Vec3 pin2 = tail.transform.TransformPoint({0, 0.5f, 0});
    const Vec3 target2 = cart.transform.TransformPoint({0, -3.0f, 0});
    EXPECT_NEAR(pin2.y, target2.y, 0.1f);
}

TEST(Rigidbody2D, SceneFileFieldsAreRegistered) {
    RegisterPhysicsTypes();
    const auto& registry = TypeRegistry::Instance();
    const TypeInfo* rb = registry.Find("Rigidbody2D");
    ASSERT_NE(rb, nullptr);
    // These strings are the field names that scene data uses, so renaming one in the registration
    // has to fail here.
    for (const char* f : {"bodyType", "gravityScale", "drag", "angularDrag", "constraints", "mass"}) {
        EXPECT_NE(rb->FindField(f), nullptr) << f;
    }
    // This body is never added to an object or a world, so reading fields into it and getting them
    // back has to work without either.
    auto body = rb->create();
    const ReadScope scope("stage.json", "/objects/0", nullptr, nullptr);
    rb->FindField("bodyType")->read(*body, Json("Kinematic"), scope);
    rb->FindField("constraints")->read(*body, Json("FreezeRotation"), scope);
    EXPECT_EQ(static_cast<Rigidbody2D&>(*body).BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(static_cast<Rigidbody2D&>(*body).Constraints(), RigidbodyConstraints2D::FreezeRotation);
    // An enum name that is not known must stop the load instead of falling back to some body type.
    EXPECT_THROW(rb->FindField("bodyType")->read(*body, Json("Floating"), scope), LoadError);

    for (const char* type : {"CircleCollider2D", "BoxCollider2D"}) {
        const TypeInfo* info = registry.Find(type);
        ASSERT_NE(info, nullptr) << type;
        for (const char* f : {"isTrigger", "offset"})
            EXPECT_NE(info->FindField(f), nullptr) << type << "." << f;
    }
    EXPECT_NE(registry.Find("CircleCollider2D")->FindField("radius"), nullptr);
    EXPECT_NE(registry.Find("BoxCollider2D")->FindField("size"), nullptr);
    const TypeInfo* hinge = registry.Find("HingeJoint2D");
    ASSERT_NE(hinge, nullptr);
    for (const char* f : {"anchor", "connectedAnchor", "connectedBody"})
        EXPECT_NE(hinge->FindField(f), nullptr) << f;
}

TEST_F(Bodies, NonFiniteOrHugeValuesFromCodeNeverReachThePhysicsEngine) {
    std::vector<std::string> warnings;
    // The lambda holds warnings by reference. It has to be removed before that vector goes out of
    // scope, so nothing that ends the test early, such as an ASSERT, belongs before the reset
    // below.
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // A body made where a broken computation put its object.
    Object& ball = scene.CreateObject("Ball");
    // Make is not used here because the bad position has to be in place before the body is added.
    ball.transform.SetPosition({nan, 2, 0});
    ball.AddComponent<Rigidbody2D>();
    // 1e30 is finite, so a check for NaN and infinity alone would let it through.
    Circle(ball, 1e30f);
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetVelocity({inf, 0});
    rb.SetAngularVelocity(-inf);
    rb.SetDrag(nan);
    rb.SetAngularDrag(-5);
    rb.SetMass(nan);
    rb.SetGravityScale(inf);
    // A prop moved and scaled by code far out of the world.
    Object& prop = Make("Prop", {0, 0}, Body::Kinematic);
    Box(prop, {inf, 1});
    Step();
    // The prop has already been stepped at a good pose, so this covers bad values that arrive
    // through a later move, not at creation.
    prop.transform.SetPosition({1e30f, -inf, 0});
    prop.transform.SetRotation(nan);
    prop.transform.SetLocalScale({inf, 1, 1});
    Step(5);
    rb.AddTorque(inf, ForceMode2D::Impulse);
    Step(5);
    // A ray from a point that is no number finds nothing, instead of failing or hitting at random.
    EXPECT_TRUE(physics.RaycastAll({nan, 0}, {1, 0}, 10).empty());
    physics.SetGravity({0, nan});
    Step();
    Log::SetSink({});

    // The bodies stay where the physics engine can compute; the falling ball writes that back.
    for (const Object* o : {&ball, &prop}) {
        // Read from the body and not from the transform, because the prop's transform was given
        // bad values directly.
        const Vec2 p = o->GetComponent<Rigidbody2D>()->Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << o->name;
    }
    EXPECT_TRUE(std::isfinite(ball.transform.Position().x));
    EXPECT_TRUE(std::isfinite(physics.Gravity().y));
    // Each kind of fault is said once, with the object and the value.
    ASSERT_FALSE(warnings.empty());
    // Ball's position is the first bad value the test sets, so it has to be the first one
    // reported.
    EXPECT_NE(warnings[0].find("the position of \"Ball\" is nan"), std::string::npos) << warnings[0];
    // find(...) == 0 counts only lines that begin with this text. The prop's bad position comes
    // later and must not add a second such line.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("physics: the ") == 0; }),
              1);
}

}  // namespace
