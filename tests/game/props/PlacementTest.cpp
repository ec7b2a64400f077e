// Prop placement: pick-up, drag under the first finger, drop with depth and push-off.
#include "engine/input/EventTrigger.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Physics2DRaycaster.h"
#include "game/props/GetProps.h"
#include "game/stage/StageTestWorld.h"

using namespace game;
using namespace stagetest;

namespace {

using Placement = StageWorld;

// Depth is compared a hundred times more tightly than x and y, because successive drops differ by
// only 0.001 in z.
void ExpectAt(engine::Vec3 actual, engine::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

TEST_F(Placement, EachDropIsNearerThanTheLastSinceTheReset) {
    BuildRig();
    auto& a = Wind("A", {1, 1});
    auto& b = Fire("B", {2, 2});
    auto& c = Water("C", {3, 3}, 1);
    Begin();
    // A press and a release without a drag count as a full drop. Each one moves the next prop
    // 0.001 nearer, so the depth is -0.001 times the number of drops so far.
    for (auto* prop : {&a, &b, &c}) {
        con->PointDownProps(prop);
        con->PointUpProps(prop);
    }
    EXPECT_FLOAT_EQ(a.transform.LocalPosition().z, -0.001f);
    EXPECT_FLOAT_EQ(b.transform.LocalPosition().z, -0.002f);
    EXPECT_FLOAT_EQ(c.transform.LocalPosition().z, -0.003f);
    // Dropping `a` again is the fourth drop: it gets -0.004 and lies in front of `c` at -0.003,
    // while its x and y stay as they were.
    con->PointDownProps(&a);
    con->PointUpProps(&a);
    EXPECT_FLOAT_EQ(a.transform.LocalPosition().z, -0.004f);
    EXPECT_EQ(a.transform.LocalPosition().XY(), (engine::Vec2{1, 1}));
}

TEST_F(Placement, AHeldPropIsDrawnAboveTheLyingOnes) {
    BuildRig();
    auto& water = Water("Water", {3, 3}, 1);
    Begin();
    con->PointDownProps(&water);
    // Holding adds 3 to each order: the prop goes from 27 to 30, its timer indicator from 28 to 31
    // and its chains from 29 to 32. The lowest part of a held prop is thus above the highest part
    // of a lying one, 29.
    EXPECT_EQ(Order(&water), 30);
    EXPECT_EQ(Order(ChildAt(*ChildAt(water, 0), 1)), 32);
    EXPECT_EQ(Order(ChildAt(water, 1)), 31);
    con->PointUpProps(&water);
    EXPECT_EQ(Order(&water), 27);
    EXPECT_EQ(Order(ChildAt(*ChildAt(water, 0), 1)), 29);
    EXPECT_EQ(Order(ChildAt(water, 1)), 28);
}

TEST_F(Placement, APropDroppedOnAThunderOutHoleGlidesOffTowardTheMiddleBelow) {
    struct Case {
        engine::Vec2 hole;
        engine::Vec2 target;
    };
    // The target is the hole's position moved by 1.2 on both axes, wherever the prop was dropped.
    // For x <= 0 it moves right, otherwise left; the upper holes push down and the lower ones up.
    // The hole at (-3, -2) gives (-1.8, -3.2), the one at (-2, -9) gives (-0.8, -7.8).
    const Case cases[] = {
        {{-3, -2}, {-1.8f, -3.2f}},  // left, above the split
        {{0, 1}, {1.2f, -0.2f}},     // exactly x = 0 takes the first row
        {{3, 0}, {1.8f, -1.2f}},     // right, above
        {{-2, -9}, {-0.8f, -7.8f}},  // left, below
        {{4, -10}, {2.8f, -8.8f}},   // right, below
    };
    for (const Case& c : cases) {
        StageRig w;
        w.BuildRig();
        auto& wind = w.Wind("Wind", {6, 6});
        auto& hole = w.MineOut("Out", c.hole, 0, 0, 0, 5);
        // The depth of 0.25 differs from any drop depth, so the check can tell that the glide
        // replaces the -0.001 of the drop.
        hole.transform.SetLocalPosition({c.hole.x, c.hole.y, 0.25f});
        w.Begin();
        w.con->PointDownProps(&wind);
        // The record is written by hand here; in play the overlap of the two colliders fills it
        // in. The release reads it to decide on the push-off.
        CellLib::tmpPropsCollider = hole.Ref();
        w.con->PointUpProps(&wind);
        w.game.Advance(0.6);
        ExpectAt(wind.transform.LocalPosition(),
                 {c.target.x, c.target.y, 0.25f});  // ends at the hole's depth
    }
}

TEST_F(Placement, ADropOnAnythingButAThunderOutHoleStaysWhereItFell) {
    BuildRig();
    auto& wind = Wind("Wind", {6, 6});
    // This hole lies where the first case above has its thunder-out hole, so only the kind of hole
    // differs. The prop keeps its place and the depth of a first drop.
    auto& in = MineIn("In", {-3, -2}, 0);
    Begin();
    con->PointDownProps(&wind);
    CellLib::tmpPropsCollider = in.Ref();
    con->PointUpProps(&wind);
    game.Advance(0.6);
    ExpectAt(wind.transform.LocalPosition(), {6, 6, -0.001f});
}

TEST_F(Placement, ALockedPropIgnoresPressDragAndRelease) {
    BuildRig();
    auto& locked = Wind("Locked", {1, 1}, 150, false);
    Begin();
    const int lying = Order(&locked);
    // A finger is held at (-4, -4) so that MoveProps has a position to follow. Without it the prop
    // would stay put whether locked or not.
    game.GetWorld().GetSystem<engine::InputSystem>()->Script().Press(engine::InputPoint::World({-4, -4}));
    game.Step(1);
    con->PointDownProps(&locked);
    con->MoveProps(&locked);
    con->PointUpProps(&locked);
    // A refused drop must not use up a depth step either, or the next movable prop would land
    // nearer than its turn.
    EXPECT_EQ(CellLib::propsMoveNumber, 0);
    EXPECT_EQ(Order(&locked), lying);
    ExpectAt(locked.transform.LocalPosition(), {1, 1, 0});
    EXPECT_EQ(State(ChildAt(*ChildAt(locked, 0), 0)), kChainEnable);
}

TEST_F(Placement, ADraggedPropFollowsTheFirstFingerInTheTouchList) {
    BuildRig();
    auto& wind = Wind("Wind", {1, 1});
    Begin();
    auto& script = game.GetWorld().GetSystem<engine::InputSystem>()->Script();
    script.Press(engine::InputPoint::World({2, -3}));
    script.Press(engine::InputPoint::World({-4, 5}), 1);  // a second finger, a frame later
    game.Step(3);
    ASSERT_EQ(engine::Input::TouchCount(game.GetWorld()), 2);
    con->MoveProps(&wind);
    // The prop goes to the first finger's position. Its z is still 0, since a depth is given only
    // on release.
    ExpectAt(wind.transform.Position(), {2, -3, 0});
}

TEST_F(Placement, APlayerDragsAMovablePropThroughTheRealInputPath) {
    BuildRig();
    auto& wind = Wind("Wind", {-2, 2});
    auto& trigger = wind.AddComponent<engine::EventTrigger>();
    wind.AddComponent<GetProps>();
    // Each call names the component and method as strings and passes the prop itself as the
    // argument, so the GetProps on the prop has to be there to receive it.
    const auto call = [&](const char* method) {
        return engine::EventCall{wind.Ref(), "GetProps", method, engine::Arg{wind.Ref()}};
    };
    trigger.onPointerDown.calls.push_back(call("PointDownProps"));
    trigger.onDrag.calls.push_back(call("MoveProps"));
    trigger.onPointerUp.calls.push_back(call("PointUpProps"));
    Begin();
    // Pointer events reach objects with 2D colliders through this raycaster on the camera; without
    // it the EventTrigger would not be called.
    game.GetWorld().Find("Main Camera")->AddComponent<engine::Physics2DRaycaster>();
    game.GetWorld().GetSystem<engine::InputSystem>()->Script().Drag(engine::InputPoint::World({-2, 2}),
                                                                    engine::InputPoint::World({3, -1}), 20);
    // The drag takes 20 frames; the others leave time for the release. The final depth of -0.001
    // and order of 27 show that the release arrived too.
    game.Step(30);
    ExpectAt(wind.transform.LocalPosition(), {3, -1, -0.001f});
    EXPECT_EQ(Order(&wind), 27);
}

}  // namespace
