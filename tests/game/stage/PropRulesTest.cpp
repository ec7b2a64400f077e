// What each prop does to the ball: the rule table of the stage controller, row by row.
#include <functional>

#include "game/stage/StageTestWorld.h"

using namespace game;
using namespace stagetest;

namespace {

// One row of the table. The test calls make while the stage is still being built, before once the
// ball is in play, then touches the prop with text, and runs check one step later. A null before
// means the ball arrives plain, moving at (1, 0).
struct Rule {
    const char* name;
    // Handed to Touch as the kind of contact. It picks the rule under test, so one object can
    // serve several rows: child 0 of the water channel is touched with the stay text in three rows
    // and with the exit text in another.
    std::string text;
    /// Builds the prop the ball touches (after the stage rig and the shared props).
    std::function<engine::Object&(StageWorld&)> make;
    /// Runs with the ball in play before the touch (e.g. to set the ball burning).
    std::function<void(StageWorld&)> before;
    // May advance the game further to see delayed effects. Sounds are compared after it returns,
    // so one played during that extra time counts too.
    std::function<void(StageWorld&, engine::Object&)> check;
    // The exact sounds in order, counted from just before the touch. An empty list demands
    // silence, it does not mean "not checked".
    std::vector<std::string> sounds;
};

// GoogleTest finds this through the namespace of Rule, so it has to stay beside the type. Failures
// then show the row's name.
void PrintTo(const Rule& rule, std::ostream* os) {
    *os << rule.name;
}

// The rows receive a plain StageWorld& and cast it down to PropRule& to reach the shared props
// below. The cast holds because the test body passes *this; a row run from another fixture would
// break it.
class PropRule : public StageWorld, public testing::WithParamInterface<Rule> {
public:
    // These three are set before make runs, so a row may return one of them, or a child of one, as
    // the prop to touch.
    engine::Object* obstacle = nullptr;
    engine::Object* aisle = nullptr;
    engine::Object* closedWind = nullptr;
};

// The object must carry a T: the component is dereferenced without a null check.
template <class T>
bool On(engine::Object* o) {
    return o->GetComponent<T>()->IsEnabled();
}
bool AislesOn(engine::Object* aisle) {
    bool all = true;
    for (int i = 0; i < 4; ++i) all = all && On<engine::BoxCollider2D>(ChildAt(*aisle, i));
    return all;
}
// Not the negation of AislesOn: with part 0 off and part 1 on, both return false. A row that
// expects a mix has to look at single parts.
bool AislesOff(engine::Object* aisle) {
    for (int i = 0; i < 4; ++i) {
        if (On<engine::BoxCollider2D>(ChildAt(*aisle, i))) return false;
    }
    return true;
}
// Reads only the trigger flag, not whether the collider is enabled. A broken obstacle therefore
// still counts as solid although its collider is off.
bool Solid(engine::Object* o) {
    return !o->GetComponent<engine::BoxCollider2D>()->IsTrigger();
}

/// A wind, fire or water prop that the ball used up: no sprite, trigger or animator, chains hidden,
/// touch effect shown and running.
void ExpectUsedUp(engine::Object& prop, int effectChild) {
    // The caller names the effect's child because it differs by prop: 1 for wind and fire, 2 for
    // water, whose child 1 is the indicator.
    EXPECT_FALSE(On<engine::SpriteRenderer>(&prop));
    EXPECT_FALSE(On<engine::CircleCollider2D>(&prop));
    EXPECT_FALSE(On<engine::Animator>(&prop));
    EXPECT_FALSE(ChildAt(prop, 0)->ActiveSelf());
    EXPECT_TRUE(ChildAt(prop, effectChild)->ActiveSelf());
    EXPECT_EQ(State(ChildAt(prop, effectChild)), "Run");
}

// Uses the spare fire, so the row's own prop stays untouched. CollisionProps gets only the tag, so
// tmpProps must point at the prop before the call.
void SetBurning(StageWorld& w) {
    auto& fire = *w.game.GetWorld().Find("Spare Fire");
    game::CellLib::tmpProps = fire.Ref();
    w.game.GetWorld().Find(kGameSceneScripts)->GetComponent<ConGameScene>()->CollisionProps(tags::kFire);
    w.game.Step(1);
}

// Same route as SetBurning, with the spare water that the test builds with a time of 30.
void SetWater(StageWorld& w) {
    auto& water = *w.game.GetWorld().Find("Spare Water");
    game::CellLib::tmpProps = water.Ref();
    w.game.GetWorld().Find(kGameSceneScripts)->GetComponent<ConGameScene>()->CollisionProps(tags::kWater);
    w.game.Step(1);
}

// Order matters here: the shared props come before make, which may return them, and everything is
// built before Begin. The velocity is set after Release so each row starts from a known motion.
TEST_P(PropRule, AppliesItsEffectToTheBallAndTheProp) {
    const Rule& rule = GetParam();
    BuildRig();
    obstacle = &FireObstacle("Obstacle", {4, -4});
    aisle = &WaterAisle("Aisle", {-4, -4});
    closedWind = &Wind("Closed Wind", {4, 6});
    Fire("Spare Fire", {-6, 8});
    Water("Spare Water", {6, 8}, 30);
    engine::Object& prop = rule.make(*this);
    Begin();
    Release();
    body->SetVelocity({1, 0});
    if (rule.before) rule.before(*this);
    // Cleared after before, so sounds made while preparing the ball are not charged to the touch.
    sounds.clear();
    Touch(prop, rule.text);
    game.Step(1);
    rule.check(*this, prop);
    EXPECT_EQ(sounds, rule.sounds);
}

const Rule kRules[] = {
    {"Wind",
     tags::kWind,
     [](StageWorld& w) -> engine::Object& {
         auto& wind = w.Wind("Wind", {2, 3}, 50);
         wind.transform.SetLocalRotation(90);  // up is -x
         return wind;
     },
     nullptr,
     [](StageWorld& w, engine::Object& prop) {
         ExpectUsedUp(prop, 1);
         w.game.Advance(0.15);  // the glide to the wind's centre, then the push
         // Up turned by 90 degrees is (-1, 0), times the force 50 gives (-50, 0). The starting
         // speed of 1 is replaced, not added, or this would be -49.
         EXPECT_NEAR(w.body->Velocity().x, -50, 1e-2);
         EXPECT_NEAR(w.body->Velocity().y, 0, 1e-2);
     },
     {"Tengu風"}},
    {"WindWithoutForce",
     tags::kWind,
     [](StageWorld& w) -> engine::Object& {
         return w.Wind("Wind", {2, 3}, 0);
     },
     nullptr,
     [](StageWorld& w, engine::Object& prop) {
         ExpectUsedUp(prop, 1);
         w.game.Advance(0.3);
         // With force 0 the ball still glides and the wind is still used up, but the ball leaves
         // with the (1, 0) it came with.
         EXPECT_NEAR(w.body->Velocity().x, 1, 1e-3);
         EXPECT_NEAR(w.body->Velocity().y, 0, 1e-3);
     },
     {"Tengu風"}},
    {"ThunderIn",
     tags::kMineIn,
     [](StageWorld& w) -> engine::Object& {
         return w.MineIn("In", {3, 1}, 0);
     },
     nullptr,
     [](StageWorld& w, engine::Object& prop) {
         EXPECT_TRUE(ChildAt(prop, 0)->ActiveSelf());
         EXPECT_EQ(State(ChildAt(prop, 0)), "Run");
         // The position is frozen at once, so the ball's own speed cannot carry it away while it
         // is moved to the hole's centre at (3, 1).
         EXPECT_EQ(w.body->Constraints(), engine::RigidbodyConstraints2D::FreezePosition);
         w.game.Advance(0.3);
         EXPECT_NEAR(w.ball->transform.Position().x, 3, 1e-3);
         EXPECT_NEAR(w.ball->transform.Position().y, 1, 1e-3);
     },
     {"Tengu雷入"}},
    {"ThunderOut",
     tags::kMineOut,
     [](StageWorld& w) -> engine::Object& {
         return w.MineOut("Out", {3, 1}, 0, 0, 0, 5);
     },
     nullptr,
     [](StageWorld& w, engine::Object&) {
         EXPECT_EQ(w.body->Constraints(), engine::RigidbodyConstraints2D::None);
     },
     {"Tengu雷出"}},
    {"Water",
     tags::kWater,
     [](StageWorld& w) -> engine::Object& {
         return w.Water("Water", {2, 3}, 4);
     },
     [](StageWorld& w) {
         // Burning first gives the water something to undo: the Fire row shows that fire turns the
         // channel parts on and makes the obstacle a trigger.
         SetBurning(w);
         // A wind switched off by its position (over a thunder-in hole, say) before the ball came.
         static_cast<PropRule&>(w).closedWind->GetComponent<SettingWind>()->ForceValue = 0;
     },
     [](StageWorld& w, engine::Object& prop) {
         auto& t = static_cast<PropRule&>(w);
         ExpectUsedUp(prop, 2);
         EXPECT_FALSE(ChildAt(prop, 1)->ActiveSelf());
         EXPECT_EQ(w.BallStatus(), kBallWater);
         EXPECT_TRUE(AislesOff(t.aisle));
         EXPECT_TRUE(Solid(t.obstacle));
         auto* wind = t.closedWind->GetComponent<SettingWind>();
         EXPECT_TRUE(wind->waterEvent);
         // The force was set to 0 before the touch, so 150 here shows that the water gave it back.
         EXPECT_FLOAT_EQ(wind->ForceValue, 150);
     },
     {"Tengu水"}},
    {"WaterChannelWindPutsOutTheFire",
     tags::kWaterAisleWind,
     [](StageWorld& w) -> engine::Object& { return *ChildAt(*static_cast<PropRule&>(w).aisle, 3); },
     SetBurning,
     [](StageWorld& w, engine::Object&) {
         EXPECT_NEAR(w.body->Velocity().x, 0, 1e-3);  // up of an unturned part, times 10
         EXPECT_GT(w.body->Velocity().y, 9);
         // The fire is out but the ball is not a water ball: the channel's wind ends the burning
         // without granting the water status.
         EXPECT_EQ(w.BallStatus(), kBallStandby);
         EXPECT_TRUE(Solid(static_cast<PropRule&>(w).obstacle));
     },
     {"Tengu風"}},
    {"InsideWaterChannelDrenchesADryBall",
     tags::kWaterAisleStay,
     [](StageWorld& w) -> engine::Object& { return *ChildAt(*static_cast<PropRule&>(w).aisle, 0); },
     nullptr,
     [](StageWorld& w, engine::Object&) {
         EXPECT_FLOAT_EQ(w.body->Drag(), 3);
         EXPECT_FLOAT_EQ(w.body->AngularDrag(), 2);
         EXPECT_EQ(w.BallSprite(), kSpriteTenguWater);
         EXPECT_TRUE(w.con->tmpBoolWater);
     },
     {}},
    {"InsideWaterChannelAsWaterHasNoDrag",
     tags::kWaterAisleStay,
     [](StageWorld& w) -> engine::Object& { return *ChildAt(*static_cast<PropRule&>(w).aisle, 0); },
     SetWater,
     [](StageWorld& w, engine::Object&) {
         // A ball that already has the water status is not slowed and keeps its plain sprite, yet
         // tmpBoolWater is still set, as for a dry ball.
         EXPECT_FLOAT_EQ(w.body->Drag(), 0);
         EXPECT_FLOAT_EQ(w.body->AngularDrag(), 0);
         EXPECT_EQ(w.BallSprite(), kSpriteTengu);
         EXPECT_TRUE(w.con->tmpBoolWater);
     },
     {}},
    {"InsideWaterChannelPutsOutAFireWithoutDrenching",
     tags::kWaterAisleStay,
     [](StageWorld& w) -> engine::Object& { return *ChildAt(*static_cast<PropRule&>(w).aisle, 0); },
     SetBurning,
     [](StageWorld& w, engine::Object& part) {
         EXPECT_EQ(w.BallStatus(), kBallStandby);
         // The touched part switches off while its neighbour, part 1, stays on, so neither
         // AislesOn nor AislesOff would fit here.
         EXPECT_FALSE(On<engine::BoxCollider2D>(&part));
         EXPECT_TRUE(On<engine::BoxCollider2D>(ChildAt(*static_cast<PropRule&>(w).aisle, 1)));
         EXPECT_TRUE(Solid(static_cast<PropRule&>(w).obstacle));
         EXPECT_EQ(w.BallSprite(), kSpriteTengu);
         EXPECT_TRUE(w.con->tmpBoolWater);
     },
     {}},
    {"LeavingWaterChannelDriesTheBall",
     tags::kWaterAisleExit,
     [](StageWorld& w) -> engine::Object& { return *ChildAt(*static_cast<PropRule&>(w).aisle, 0); },
     [](StageWorld& w) {
         // The ball has to be drenched first, or the exit would have nothing to undo. A failed
         // ASSERT in this lambda leaves only the lambda; the test still goes on to the touch.
         w.Touch(*ChildAt(*static_cast<PropRule&>(w).aisle, 0), tags::kWaterAisleStay);
         ASSERT_EQ(w.BallSprite(), kSpriteTenguWater);
     },
     [](StageWorld& w, engine::Object&) {
         EXPECT_FALSE(w.con->tmpBoolWater);
         EXPECT_FLOAT_EQ(w.body->Drag(), 0);
         EXPECT_FLOAT_EQ(w.body->AngularDrag(), 0);
         EXPECT_EQ(w.BallSprite(), kSpriteTengu);
     },
     {}},
    {"Fire",
     tags::kFire,
     [](StageWorld& w) -> engine::Object& {
         return w.Fire("Fire", {2, 3});
     },
     SetWater,
     [](StageWorld& w, engine::Object& prop) {
         auto& t = static_cast<PropRule&>(w);
         ExpectUsedUp(prop, 1);
         EXPECT_EQ(w.BallStatus(), kBallFire);
         EXPECT_FALSE(Solid(t.obstacle));
         EXPECT_TRUE(AislesOn(t.aisle));
         // The spare water was built with 30, so 31 outlasts its timer; one left running would
         // have ended the burning status by now.
         w.game.Advance(31);  // the water timer was stopped: the fire lasts
         EXPECT_EQ(w.BallStatus(), kBallFire);
     },
     {"Tengu火"}},
    {"FireObstacleStopsACoolBall",
     tags::kFireObstacle,
     [](StageWorld& w) -> engine::Object& { return *static_cast<PropRule&>(w).obstacle; },
     nullptr,
     [](StageWorld&, engine::Object& prop) {
         EXPECT_TRUE(On<engine::BoxCollider2D>(&prop));
         EXPECT_TRUE(Solid(&prop));
         EXPECT_EQ(State(&prop), "Idle");
     },
     {}},
    {"FireObstacleBreaksUnderABurningBall",
     tags::kFireObstacle,
     [](StageWorld& w) -> engine::Object& { return *static_cast<PropRule&>(w).obstacle; },
     SetBurning,
     [](StageWorld& w, engine::Object& prop) {
         EXPECT_FALSE(On<engine::BoxCollider2D>(&prop));
         // Breaking the obstacle also ends the fire, which makes obstacles solid again. The ball
         // gets through because the collider is disabled, not because it is a trigger.
         EXPECT_TRUE(Solid(&prop));
         EXPECT_EQ(State(&prop), "FireObstacle_Broken");
         EXPECT_EQ(w.BallStatus(), kBallStandby);
     },
     {"Tengu木樁"}},
    {"Fragment",
     tags::kDebris,
     [](StageWorld& w) -> engine::Object& {
         return w.Debris("Fragment", {2, 3});
     },
     nullptr,
     [](StageWorld&, engine::Object& prop) {
         // A static count, so this relies on it being zero when the stage begins; the last row
         // checks that it stays 0 without a fragment.
         EXPECT_EQ(CellLib::tmpGetDebrisQuantity, 1);
         EXPECT_FALSE(On<engine::CircleCollider2D>(&prop));
         EXPECT_EQ(State(&prop), "DebrisRun");
         EXPECT_EQ(Order(&prop), 38);
         EXPECT_EQ(Order(ChildAt(prop, 0)), 37);
     },
     {"Tengu碎片"}},
    {"DeathZone",
     tags::kDeathZone,
     [](StageWorld& w) -> engine::Object& {
         auto& zone = w.Root("Death");
         zone.tag = tags::kDeathZone;
         return zone;
     },
     nullptr,
     [](StageWorld& w, engine::Object&) {
         // First the ball stops where it was lost, under an ink splash; the reset follows shortly.
         EXPECT_TRUE(w.ball->ActiveSelf());
         // Everything is frozen, rotation too, unlike the thunder-in hole, which freezes only the
         // position.
         EXPECT_EQ(w.body->Constraints(), engine::RigidbodyConstraints2D::FreezeAll);
         EXPECT_NE(w.game.GetWorld().Find("Tengu Miss Splash"), nullptr);
         EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1100)");
         // Exactly the miss delay: the checks above must come before it, since afterwards the ball
         // is inactive and the input code has changed.
         w.game.Advance(ConGameScene::kMissSeconds);
         EXPECT_FALSE(w.ball->ActiveSelf());
         EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1111)");
         EXPECT_TRUE(w.tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
     },
     {"Tengu失敗"}},
    {"AnyOtherText",
     "Untagged",
     [](StageWorld& w) -> engine::Object& { return w.Root("Other"); },
     nullptr,
     [](StageWorld& w, engine::Object&) {
         // Text without a rule must leave the ball active, unfrozen and silent.
         EXPECT_TRUE(w.ball->ActiveSelf());
         EXPECT_EQ(w.body->Constraints(), engine::RigidbodyConstraints2D::None);
         EXPECT_EQ(CellLib::tmpGetDebrisQuantity, 0);
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(StageRules, PropRule, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<Rule>& info) {
                             // Becomes part of the test's name, so row names must be unique and
                             // use only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
