// What a player sees of a held prop: it lifts from its own resting scale with a shadow, is drawn
// above the lying props, shows where it will land (or that it will be pushed off or refused), and
// settles back when dropped; a prop put over a locked one is never drawn under its chains.
#include <algorithm>
#include <cmath>

#include "game/stage/PropFeedback.h"
#include "game/stage/StageTestWorld.h"

using namespace game;
using namespace stagetest;

namespace {

PropFeedback& FeedbackOf(StageRig& w) {
    engine::Object* o = w.game.GetWorld().Find("Prop Feedback");
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<PropFeedback>();
}

// Every sprite of a prop: its own, its chain pieces and a water prop's indicator.
std::vector<engine::Object*> Sprites(engine::Object& prop) {
    std::vector<engine::Object*> all{&prop};
    for (engine::Object* piece : DragControl::ChainPieces(prop)) all.push_back(piece);
    if (prop.CompareTag(tags::kWater)) all.push_back(ChildAt(prop, 1));
    return all;
}
int Lowest(engine::Object& prop) {
    int n = 1 << 30;
    for (engine::Object* o : Sprites(prop)) n = std::min(n, Order(o));
    return n;
}
int Highest(engine::Object& prop) {
    int n = -(1 << 30);
    for (engine::Object* o : Sprites(prop)) n = std::max(n, Order(o));
    return n;
}

float WorldRadius(engine::Object& prop) {
    const engine::Vec3 s = prop.transform.LossyScale();
    return prop.GetComponent<engine::CircleCollider2D>()->Radius() * std::max(std::fabs(s.x), std::fabs(s.y));
}

TEST(HeldProp, LiftsFromItsOwnRestingScaleAboveTheLyingPropsAndSettlesBackWhenDropped) {
    struct Case {
        const char* name;
        engine::Vec3 resting;
    };
    const Case cases[] = {
        {"unscaled", {1, 1, 1}},
        {"small prefab scale", {0.3f, 0.3f, 1}},
        {"mirrored", {-0.3f, 0.3f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageRig w;
        w.BuildRig();
        auto& wind = w.Wind("Wind", {1, 1});
        wind.transform.SetLocalScale(c.resting);
        auto& lying = w.Water("Lying Water", {-2, -2}, 1);
        auto& locked = w.Fire("Locked Fire", {1.3f, 1.2f}, false);
        w.Begin();
        const float reach = WorldRadius(wind);
        const float radius = wind.GetComponent<engine::CircleCollider2D>()->Radius();
        const int lyingTop = std::max(Highest(lying), Highest(locked));

        w.con->PointDownProps(&wind);
        w.game.Advance(0.3);
        const engine::Vec3 held = wind.transform.LocalScale();
        EXPECT_NEAR(held.x, c.resting.x * PropFeedback::kLift, 1e-4);
        EXPECT_NEAR(held.y, c.resting.y * PropFeedback::kLift, 1e-4);
        EXPECT_GT(std::fabs(held.x), std::fabs(c.resting.x));  // bigger, same facing
        EXPECT_NEAR(WorldRadius(wind), reach, 1e-4);           // what it overlaps does not change
        EXPECT_GT(Lowest(wind), lyingTop);                     // above every lying prop, chains too

        engine::Object* shadow = FeedbackOf(w).ShadowOf(wind);
        ASSERT_NE(shadow, nullptr);
        EXPECT_TRUE(shadow->ActiveInHierarchy());
        EXPECT_LT(shadow->transform.Position().y, wind.transform.Position().y);  // falls below it
        EXPECT_GT(Order(shadow), Order(&lying));
        EXPECT_LT(Order(shadow), Order(&wind));
        EXPECT_LT(shadow->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);

        w.con->PointUpProps(&wind);
        w.game.Advance(0.3);
        EXPECT_EQ(wind.transform.LocalScale(), c.resting);
        EXPECT_EQ(wind.GetComponent<engine::CircleCollider2D>()->Radius(), radius);
        EXPECT_EQ(FeedbackOf(w).ShadowOf(wind), nullptr);
        EXPECT_EQ(w.game.GetWorld().Find("Held Prop Shadow"), nullptr);

        // Picked up again while it is still settling: it lifts from, and returns to, the same scale.
        w.con->PointDownProps(&wind);
        w.game.Advance(0.3);
        w.con->PointUpProps(&wind);
        w.game.Advance(0.05);
        w.con->PointDownProps(&wind);
        w.game.Advance(0.3);
        EXPECT_NEAR(wind.transform.LocalScale().x, c.resting.x * PropFeedback::kLift, 1e-4);
        w.con->PointUpProps(&wind);
        w.game.Advance(0.3);
        EXPECT_EQ(wind.transform.LocalScale(), c.resting);
    }
}

TEST(HeldProp, ShowsWhereTheDropWillPutIt) {
    struct Case {
        const char* name;
        engine::Vec2 heldAt;  // where the finger holds the prop
        bool hole;            // a thunder-out hole lies there
        const char* mark;
        engine::Vec2 markAt;
        engine::Vec2 endsAt;  // where the prop lies once dropped
    };
    const Case cases[] = {
        {"open ground", {2, -1}, false, kSpriteLanding, {2, -1}, {2, -1}},
        {"on a thunder-out hole", {-3, -2}, true, kSpritePushedOff, {-1.8f, -3.2f}, {-1.8f, -3.2f}},
        {"under the control strip", {3, 9.0f}, false, kSpriteRefused, {3, 9.0f}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageRig w;
        w.BuildRig();
        auto& wind = w.Wind("Wind", {1, 1});
        if (c.hole) w.MineOut("Out", c.heldAt, 0, 0, 0, 5);
        w.Begin();
        w.con->PointDownProps(&wind);
        wind.transform.SetPosition({c.heldAt.x, c.heldAt.y, 0});  // dragged there
        w.game.Step(3);
        if (c.hole) {
            ASSERT_NE(CellLib::tmpPropsCollider.Get(), nullptr);
        }

        engine::Object* mark = FeedbackOf(w).MarkOf(wind);
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->ActiveInHierarchy());
        EXPECT_EQ(mark->GetComponent<engine::SpriteRenderer>()->sprite.Name(), c.mark);
        EXPECT_LT((mark->transform.Position().XY() - c.markAt).Length(), 1e-3f);

        w.con->PointUpProps(&wind);
        w.game.Step(1);
        engine::Object* after = FeedbackOf(w).MarkOf(wind);
        EXPECT_TRUE(after == nullptr || !after->ActiveInHierarchy());  // gone with the finger
        w.game.Advance(0.6);
        EXPECT_LT((wind.transform.Position().XY() - c.endsAt).Length(), 1e-3f);
    }
}

TEST(HeldProp, APropDroppedOnALockedOneIsDrawnAboveItAndItsChains) {
    for (const char* tag : {tags::kWind, tags::kFire, tags::kWater}) {
        SCOPED_TRACE(tag);
        StageRig w;
        w.BuildRig();
        engine::Object& locked = tag == std::string(tags::kWind)   ? w.Wind("Locked", {1, 1}, 150, false)
                                 : tag == std::string(tags::kFire) ? w.Fire("Locked", {1, 1}, false)
                                                                   : w.Water("Locked", {1, 1}, 1, 0, false);
        // The orders the prop prefabs give every wind, fire and water prop.
        for (engine::Object* o : Sprites(locked))
            o->GetComponent<engine::SpriteRenderer>()->sortingOrder = 29;
        locked.GetComponent<engine::SpriteRenderer>()->sortingOrder = 27;
        if (locked.CompareTag(tags::kWater))
            ChildAt(locked, 1)->GetComponent<engine::SpriteRenderer>()->sortingOrder = 28;
        auto& water = w.Water("Water", {-3, -3}, 1);
        w.Begin();
        w.con->PointDownProps(&water);
        water.transform.SetPosition({1.1f, 0.9f, 0});
        w.con->PointUpProps(&water);
        w.game.Step(1);
        EXPECT_GT(Lowest(water), Highest(locked));  // lying
        w.con->TouchTheTengu();
        EXPECT_GT(Lowest(water), Highest(locked));  // while the ball is in play
        w.con->Init();
        EXPECT_GT(Lowest(water), Highest(locked));  // after the reset
    }
}

}  // namespace
