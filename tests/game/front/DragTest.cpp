/*
 * Grabs boxes with scripted fingers and checks how DragRigidBody2D pulls them through the physics
 * and what BlockDragEvents shows meanwhile. Build loads the scene and fills the fixture's
 * pointers, so the drag tests call it first; the last test loads a scene of its own. Fingers are
 * queued on the input script and take effect as the game steps, and a finger that hits a draggable
 * body gets a drag with its own hinge joint. The tests read the dragger's map of drags in between,
 * before a release removes the entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/front/DragRigidBody2D.h"
#include "support/GameRun.h"

using namespace game;

namespace {

// A layer number; the dragger takes a mask, where this layer is the bit 1 << 8 = 256.
constexpr int kDragLayer = 8;
// Different from the white the indicator returns to, so both changes show.
constexpr engine::Color kGold{0.84f, 0.65f, 0.23f, 1};

// A camera with the dragger over a world without gravity: two boxes that can be grabbed (one shows
// its drags through BlockDragEvents, one has no receivers) and one on a layer that cannot.
class DragTest : public testing::Test {
protected:
    DragTest() : game(testing_support::FreshGameRun()) {}

    // Sets the dragger's options inside the scene's builder, before the component has run a frame,
    // then loads the scene and steps twice so that it has started. The lambda copies the flags and
    // writes the fixture's pointers when Load runs it; before that they are null.
    void Build(bool freezeRotation = false, bool snapToCenter = false) {
        game.GetWorld().RegisterScene("Drag Test", [=, this](engine::Scene& s) {
            engine::Object& camera = s.CreateObject("Main Camera");
            camera.tag = engine::Camera::kMainCameraTag;
            camera.transform.SetPosition({0, 0, -10});
            camera.AddComponent<engine::Camera>();
            dragger = &camera.AddComponent<DragRigidBody2D>();
            dragger->draggableLayers = 1 << kDragLayer;
            dragger->freezeRotation = freezeRotation;
            dragger->snapToCenter = snapToCenter;
            shown = &Box(s, "Shown", {-3, 0}, kDragLayer);
            plain = &Box(s, "Plain", {3, 0}, kDragLayer);
            fixed = &Box(s, "Elsewhere", {0, 5}, 0);
            indicator = &s.CreateObject("Indicator").AddComponent<engine::SpriteRenderer>();
            indicator->GetObject().transform.SetParent(&shown->transform);
            seconds = &s.CreateObject("Seconds").AddComponent<engine::TextMesh>();
            seconds->GetObject().transform.SetParent(&shown->transform);
            events = &shown->AddComponent<BlockDragEvents>();
            events->dragColor = kGold;
            events->dragIndicatorRenderer = indicator->Ref<engine::SpriteRenderer>();
            events->dragTimeIndicatorTextMesh = seconds->Ref<engine::TextMesh>();
        });
        game.Load("Drag Test");
        game.Step(2);
    }
    // With gravity off nothing but a drag sets a box in motion. Its side of 1.5 reaches 0.75 from
    // the center, so the box at x = -3 is hit from -3.75 to -2.25.
    engine::Object& Box(engine::Scene& s, const std::string& name, engine::Vec2 at, int layer) {
        engine::Object& o = s.CreateObject(name);
        o.transform.SetPosition({at.x, at.y, 0});
        o.SetLayer(layer);
        o.AddComponent<engine::SpriteRenderer>();
        auto& body = o.AddComponent<engine::Rigidbody2D>();
        body.SetGravityScale(0);
        o.AddComponent<engine::BoxCollider2D>().SetSize({1.5f, 1.5f});
        return o;
    }
    engine::InputScript& script() { return game.GetWorld().GetSystem<engine::InputSystem>()->Script(); }
    static engine::InputPoint At(engine::Vec2 p) { return engine::InputPoint::World(p); }
    static engine::Vec2 Pos(const engine::Object* o) { return o->transform.Position().XY(); }
    static engine::Rigidbody2D& Body(engine::Object* o) { return *o->GetComponent<engine::Rigidbody2D>(); }
    // Each drag hangs on a joint object of its own, so this count shows whether released drags
    // leave objects behind.
    int JointObjects() {
        int n = 0;
        game.GetWorld().ForEachActive(
            [&](engine::Object& o) { n += o.GetComponent<engine::HingeJoint2D>() != nullptr; });
        return n;
    }

    engine::Harness game;
    DragRigidBody2D* dragger = nullptr;
    engine::Object* shown = nullptr;
    engine::Object* plain = nullptr;
    engine::Object* fixed = nullptr;
    engine::SpriteRenderer* indicator = nullptr;
    engine::TextMesh* seconds = nullptr;
    BlockDragEvents* events = nullptr;
};

TEST_F(DragTest, OneFingerPullsItsBodyAndLettingGoKeepsTheMotion) {
    Build(/*freezeRotation=*/true);
    ASSERT_TRUE(dragger->HasDragPrefab());
    const auto finger = script().Press(At({-2.6f, 0.3f}));
    script().MoveTo(finger, At({1.0f, 0.3f}), 40);
    game.Step(3);
    ASSERT_EQ(dragger->Drags().size(), 1u);
    // Refers into the dragger's map, so it may be used up to the release, which empties it.
    const auto& drag = dragger->Drags().begin()->second;
    EXPECT_EQ(drag.draggedTransform.Get(), shown);
    // Where the finger hit, from the body's center: (-2.6, 0.3) - (-3, 0) = (0.4, 0.3).
    EXPECT_NEAR(drag.localPickOffset.x, 0.4f, 0.05f);
    EXPECT_NEAR(drag.localPickOffset.y, 0.3f, 0.05f);
    EXPECT_EQ(JointObjects(), 1);
    EXPECT_EQ(Body(shown).Constraints(), engine::RigidbodyConstraints2D::FreezeRotation);
    EXPECT_TRUE(events->IsDragging()) << "OnStartDrag reached BlockDragEvents";
    EXPECT_EQ(indicator->GetColor(), kGold);

    // Makes 39 frames of a 40-frame move: the finger is still on its way when the body is checked,
    // so the body has speed left at the release.
    game.Step(36);
    EXPECT_GT(Pos(shown).x, -1.5f) << "the body follows its finger through the physics";
    EXPECT_NEAR(Pos(plain).x, 3, 1e-4) << "the other body stays";
    EXPECT_GT(std::stof(seconds->text), 0.5f) << "the drag's seconds count up";

    // What is set during the drag must not replace the constraints remembered at the grab: None at
    // the grab, FreezePosition and then FreezeRotation here, and None again after the release.
    Body(shown).SetConstraints(engine::RigidbodyConstraints2D::FreezePosition);  // changed mid-drag
    Body(shown).SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
    script().Release(finger);
    game.Step(3);
    EXPECT_TRUE(dragger->Drags().empty());
    EXPECT_EQ(JointObjects(), 0) << "the drag joint object goes with the drag";
    EXPECT_EQ(Body(shown).Constraints(), engine::RigidbodyConstraints2D::None) << "as before the grab";
    EXPECT_FALSE(events->IsDragging());
    EXPECT_EQ(seconds->text, "0");
    EXPECT_EQ(indicator->GetColor(), engine::Color::White());
    const float released = Pos(shown).x;
    EXPECT_GT(Body(shown).Velocity().x, 0.5f);
    game.Step(10);
    EXPECT_GT(Pos(shown).x, released + 0.1f) << "it glides on after the release";
}

TEST_F(DragTest, TwoFingersEachHoldTheirOwnBodyAndEmptySpaceGrabsNothing) {
    Build();
    const auto a = script().Press(At({-3, 0}));
    const auto b = script().Press(At({3, 0}));
    const auto empty = script().Press(At({0, -6}));
    const auto elsewhere = script().Press(At({0, 5}));  // a body, but not on a draggable layer
    script().MoveTo(a, At({-3, 4}), 30);
    script().MoveTo(b, At({3, -4}), 30);
    script().MoveTo(empty, At({0, 0}), 30);
    script().Hold(elsewhere, 30);
    game.Step(3);
    ASSERT_EQ(dragger->Drags().size(), 2u);
    // The map's keys are the fingers' ids, given in the order of the presses: 0 for a, 1 for b.
    // The two fingers that hit nothing draggable have no entry.
    EXPECT_EQ(dragger->Drags().at(0).draggedTransform.Get(), shown);
    EXPECT_EQ(dragger->Drags().at(1).draggedTransform.Get(), plain) << "dragged without any receivers";
    EXPECT_NE(dragger->Drags().at(0).draggedJoint.Get(), dragger->Drags().at(1).draggedJoint.Get());
    // 43 frames in all outlast the 30 of the moves, and the bounds of 2.5 leave room for a body
    // that lags behind its finger's 4.
    game.Step(40);
    EXPECT_GT(Pos(shown).y, 2.5f);
    EXPECT_LT(Pos(plain).y, -2.5f);
    EXPECT_NEAR(Pos(shown).x, -3, 0.3f) << "each follows its own finger only";
    EXPECT_NEAR(Pos(plain).x, 3, 0.3f);
    EXPECT_NEAR(Pos(fixed).y, 5, 1e-4);

    script().Release(a);
    game.Step(3);
    ASSERT_EQ(dragger->Drags().size(), 1u);
    EXPECT_TRUE(dragger->Drags().contains(1)) << "the other finger keeps its drag";
    EXPECT_FALSE(events->IsDragging());
}

TEST_F(DragTest, TwoFingersOnOneBodyMakeTwoDragsThatBothPull) {
    Build();
    const auto a = script().Press(At({-3.5f, 0}));
    // Both points are 0.5 from the center, inside the half width of 0.75. Drags belong to fingers,
    // not bodies, so the second press adds a second joint.
    const auto b = script().Press(At({-2.5f, 0}));
    script().MoveTo(a, At({-3.5f, 3}), 30);
    script().MoveTo(b, At({-2.5f, 3}), 30);
    game.Step(40);
    EXPECT_EQ(dragger->Drags().size(), 2u);
    EXPECT_EQ(JointObjects(), 2);
    EXPECT_GT(Pos(shown).y, 2.0f);
}

TEST_F(DragTest, AHeldFingerKeepsPullingAndTheGripSlidesToTheCentre) {
    Build(false, /*snapToCenter=*/true);
    const auto finger = script().Press(At({-2.5f, 0.5f}));
    script().MoveTo(finger, At({-1, 2}), 5);
    // Move and hold last 125 frames and the samples are taken after 2 and 122, so the finger is
    // down for both and the joint stays in place.
    script().Hold(finger, 120);
    game.Step(2);
    ASSERT_EQ(dragger->Drags().size(), 1u);
    const engine::HingeJoint2D* joint = dragger->Drags().begin()->second.draggedJoint.Get();
    // The anchor in the body's own space, at first near the hit point (0.5, 0.5); snapToCenter
    // draws it toward (0, 0).
    const engine::Vec2 start = joint->ConnectedAnchor();
    game.Step(120);
    const engine::Vec2 end = joint->ConnectedAnchor();
    EXPECT_LT(std::abs(end.x), std::abs(start.x) * 0.1f) << "the grip point reaches the body's origin";
    const engine::Vec2 jointAt = joint->GetObject().transform.Position().XY();
    EXPECT_NEAR(jointAt.x, -1, 0.1f) << "the joint ends under the still finger";
    EXPECT_NEAR(jointAt.y, 2, 0.1f);
}

TEST_F(DragTest, ZeroDampingIsReplacedByOneWithAWarning) {
    std::vector<std::string> warnings;
    // The sink holds a reference to the local list, so it has to be taken off before the test
    // returns; that is done ahead of the ASSERT, which may return early.
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    game.GetWorld().RegisterScene("Zero", [this](engine::Scene& s) {
        engine::Object& camera = s.CreateObject("Main Camera");
        camera.AddComponent<engine::Camera>();
        dragger = &camera.AddComponent<DragRigidBody2D>();
        dragger->dragDamping = 0;
    });
    game.Load("Zero");
    game.Step(1);
    engine::Log::SetSink({});
    EXPECT_EQ(dragger->dragDamping, 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "Drag damping is set to 0! This is unsupported behavior. Setting dragDamping to 1...");
}

}  // namespace
