// The stage controller: start, the mailbox tick, the Tengu turning into the ball, the reset, the
// water timer and the thunder transfer.
#include <map>

#include "game/props/GetScripts.h"
#include "game/props/ListenerCollider2D.h"
#include "game/stage/StageTestWorld.h"

using namespace game;
using namespace stagetest;

namespace {

using StageController = StageWorld;

// The object must have a circle collider, since the pointer is not checked. Props, fragments and
// the ball have one; obstacles and channels use boxes.
float Radius(engine::Object& o) {
    return o.GetComponent<engine::CircleCollider2D>()->Radius();
}

TEST_F(StageController, StartCollectsThePropsAndHidesTheBallAndFigures) {
    BuildRig();
    auto& wind = Wind("Wind", {1, 1});
    auto& fire = Fire("Fire", {2, 2});
    auto& water = Water("Water", {3, 3}, 2);
    Debris("Fragment", {0, 5});
    Begin();
    EXPECT_EQ(CellLib::touchMenuButton, "Chapter 02 3");
    // The controller remembers where the ball was placed in the scene. A reset puts the ball back
    // there, so the position has to be read before the ball first moves.
    EXPECT_EQ(con->tmpballPlayerPos, (engine::Vec3{-1, 4, 0}));
    EXPECT_EQ(con->tmpWind.size(), 1u);
    EXPECT_EQ(con->tmpFire.size(), 1u);
    EXPECT_EQ(con->tmpWater.size(), 1u);
    EXPECT_EQ(con->tmpDebris.size(), 1u);
    EXPECT_TRUE(con->tmpFireObstacle.empty());
    // The radius of a prop depends on the phase: 3 after the start, smaller while the ball is in
    // play (1.5 for wind, 2 for water) and 2.5 after a reset.
    for (auto* prop : {&wind, &fire, &water}) EXPECT_FLOAT_EQ(Radius(*prop), 3);
    EXPECT_FALSE(ball->ActiveSelf());
    EXPECT_TRUE(tengu->ActiveSelf());
    EXPECT_FALSE(ChildAt(*reveal, 0)->ActiveSelf());
    EXPECT_FALSE(ChildAt(*reveal, 1)->ActiveSelf());
    EXPECT_FALSE(game.GetWorld().Find("Clound"));
}

TEST_F(StageController, TickPlaysTheLastMailboxMessageAndClearsIt) {
    BuildRig();
    Begin();
    auto* background = game.GetWorld().Find("Background");
    ConGameScene::eventStr = "Stop";
    ConGameScene::eventStr = "Play";  // a second write before the read replaces the first
    // One frame is enough for the tick to read the mailbox. Only the last text written before that
    // frame is acted on.
    game.Step(1);
    EXPECT_EQ(State(background), "Up");
    EXPECT_EQ(ConGameScene::eventStr, "");
    ConGameScene::eventStr = "Stop";
    game.Step(1);
    EXPECT_EQ(State(background), "Down");
    // An unknown message is taken out of the mailbox as well, so it cannot block later ones, and
    // the background keeps its last state.
    ConGameScene::eventStr = "Something else";
    game.Step(1);
    EXPECT_EQ(ConGameScene::eventStr, "");
    EXPECT_EQ(State(background), "Down");
}

TEST_F(StageController, TouchingTheTenguClosesThePropsAndShowsTheFigures) {
    BuildRig();
    auto& wind = Wind("Wind", {1, 1});
    auto& locked = Wind("Locked Wind", {2, 1}, 150, false);
    auto& water = Water("Water", {3, 3}, 2);
    Begin();
    con->TouchTheTengu();
    game.Step(1);
    EXPECT_EQ(State(tengu), "Tengu_Turned");
    EXPECT_TRUE(tengu->GetComponent<engine::Animator>()->GetBool(kTurned));
    // The touch area is switched off at once, so that a second touch cannot start the turning
    // again before a reset.
    EXPECT_FALSE(tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    EXPECT_TRUE(ChildAt(*reveal, 0)->ActiveSelf());
    EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1100)");
    // From here on overlaps no longer switch the wind on or off, so its force stays as the
    // player's placement left it.
    EXPECT_TRUE(wind.GetComponent<SettingWind>()->tenguCollider);
    EXPECT_FLOAT_EQ(Radius(wind), 1.5f);
    EXPECT_FLOAT_EQ(Radius(water), 2);
    // In play the prop drops from order 27 to 15. Its parts keep their distance to it: the timer
    // indicator is 1 above and the chains 2 above, at 16 and 17.
    EXPECT_EQ(Order(&wind), 15);
    EXPECT_EQ(Order(ChildAt(*ChildAt(wind, 0), 2)), 17);
    EXPECT_EQ(Order(ChildAt(water, 1)), 16);
    // A locked prop, chains included, stays under the movable ones while the ball is in play.
    EXPECT_LT(Order(ChildAt(*ChildAt(locked, 0), 0)), Order(&wind));
    // The touch alone does not bring out the ball. That is left to ForceTheBall, which is called
    // when the turning animation ends.
    EXPECT_FALSE(ball->ActiveSelf());
}

TEST_F(StageController, TheBallLeavesSidewaysAwayFromTheWayTheTenguFaces) {
    struct Case {
        float scaleX;
        float velocityX;
    };
    // The launch speed is 6 against the sign of the Tengu's x scale: -1 gives +6, 1 gives -6, and
    // a scale of 0 gives no push at all.
    for (const Case c : {Case{-1, 6}, Case{1, -6}, Case{0, 0}}) {
        StageRig w;
        w.BuildRig(c.scaleX);
        w.Begin();
        w.Release();
        EXPECT_TRUE(w.ball->ActiveSelf()) << c.scaleX;
        // A waiting ball is frozen in place, so the constraints have to be lifted at the launch or
        // the speed would have no effect.
        EXPECT_EQ(w.body->Constraints(), engine::RigidbodyConstraints2D::None);
        EXPECT_NEAR(w.body->Velocity().x, c.velocityX, 1e-3) << c.scaleX;
        // The spin matches the direction of rolling: a ball going right turns clockwise, which is
        // a negative angular velocity.
        if (c.scaleX < 0) {
            EXPECT_LT(w.body->AngularVelocity(), 0);
        }
        if (c.scaleX > 0) {
            EXPECT_GT(w.body->AngularVelocity(), 0);
        }
        if (c.scaleX == 0) {
            EXPECT_FLOAT_EQ(w.body->AngularVelocity(), 0);
        }
    }
}

TEST_F(StageController, AResetDuringTheTurningLeavesTheBallHidden) {
    BuildRig();
    Begin();
    con->TouchTheTengu();
    game.Step(1);
    // The reset comes between the touch and the end of the animation. The late ForceTheBall below
    // must then do nothing, or a ball would appear in a stage that is waiting for the player.
    con->TouchTheRevea();
    con->ForceTheBall();  // the turning animation ends after the reset
    game.Step(1);
    EXPECT_FALSE(ball->ActiveSelf());
    EXPECT_EQ(State(tengu), "Tengu_Init");
}

TEST_F(StageController, ACrowTenguUsesOnlyItsOwnTriggersAndAnUnknownTypeNone) {
    // Type 1 is the crow with its own set of states. Type 5 matches no known Tengu, so none of its
    // triggers fire and the animator stays in "Idle" throughout.
    for (const int type : {1, 5}) {
        StageRig w;
        w.BuildRig(1, type);
        w.Begin();
        const std::string idle = State(w.tengu);
        if (type == 1) {
            // Searching from position 0 only makes rfind a test for the beginning of the name. The
            // rest of the standby state's name is left open.
            EXPECT_EQ(idle.rfind("BlackTengu_Standby_", 0), 0u) << idle;
        }
        if (type == 5) {
            EXPECT_EQ(idle, "Idle");
        }
        w.con->TouchTheTengu();
        w.game.Step(1);
        EXPECT_EQ(State(w.tengu), type == 1 ? "BlackTengu_Turned" : "Idle");
        w.con->Init();
        w.game.Step(1);
        EXPECT_EQ(State(w.tengu), type == 1 ? "BlackTengu_Init" : "Idle");
    }
}

TEST_F(StageController, ResetRestoresRadiiOrdersDepthsChainsAndTimerIndicators) {
    BuildRig();
    auto& wind = Wind("Wind", {1, 1});
    auto& locked = Fire("Locked Fire", {2, 2}, false);
    auto& waterDown = Water("Water Down", {3, 3}, 2, 0);
    auto& waterKept = Water("Water Kept", {4, 3}, 2, 1);
    auto& waterUp = Water("Water Up", {5, 3}, 2, 2, false);
    auto& obstacle = FireObstacle("Obstacle", {0, -3});
    auto& aisle = WaterAisle("Aisle", {0, -6});
    auto& fragment = Debris("Fragment", {0, 5});
    Begin();
    // Each change from here to the last Touch leaves something for the reset to undo: a blocked
    // force, a drop depth, a hidden indicator, used props, a collected fragment and open channel
    // colliders.
    wind.GetComponent<SettingWind>()->ForceValue = 0;  // blocked when the Tengu was touched
    wind.transform.SetLocalPosition({1, 1, -0.004f});
    ChildAt(waterKept, 1)->SetActive(false);
    Release();
    Touch(wind, tags::kWind);
    Touch(locked, tags::kFire);
    Touch(waterDown, tags::kWater);
    Touch(fragment, tags::kDebris);
    Touch(*ChildAt(aisle, 0), tags::kWaterAisleStay);
    game.Step(2);
    // These two conditions make sure that the ball really used the props. Otherwise the checks
    // after the reset could pass because nothing had changed.
    ASSERT_EQ(CellLib::tmpGetDebrisQuantity, 1);
    ASSERT_EQ(BallSprite(), kSpriteTenguWater);

    con->Init();
    game.Step(2);
    EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1111)");
    EXPECT_EQ(CellLib::tmpGetDebrisQuantity, 0);
    EXPECT_FALSE(con->tmpBoolWater);
    auto* setting = wind.GetComponent<SettingWind>();
    // The force comes back from the stored setting, although it was 0 when the attempt began.
    EXPECT_FLOAT_EQ(setting->ForceValue, 150);
    EXPECT_FALSE(setting->tenguCollider);
    EXPECT_FALSE(setting->waterEvent);
    // The reset brings back the used props with renderer and collider on. The locked fire is among
    // them, and it also gets its closed chains back.
    for (auto* prop : {&wind, &locked, &waterDown}) {
        EXPECT_FLOAT_EQ(Radius(*prop), 2.5f) << prop->name;
        EXPECT_TRUE(prop->GetComponent<engine::SpriteRenderer>()->IsEnabled()) << prop->name;
        EXPECT_TRUE(prop->GetComponent<engine::CircleCollider2D>()->IsEnabled()) << prop->name;
    }
    // Only the depth is cleared. The player's x and y placement survives the reset.
    EXPECT_EQ(wind.transform.LocalPosition(), (engine::Vec3{1, 1, 0}));
    EXPECT_EQ(Order(&wind), 27);
    EXPECT_EQ(Order(ChildAt(*ChildAt(wind, 0), 0)), 29);
    EXPECT_FALSE(ChildAt(wind, 1)->ActiveSelf());
    EXPECT_EQ(Order(ChildAt(waterDown, 1)), 28);
    EXPECT_TRUE(ChildAt(locked, 0)->ActiveSelf());
    EXPECT_EQ(State(ChildAt(*ChildAt(locked, 0), 1)), kChainEnable);
    EXPECT_TRUE(ChildAt(waterDown, 1)->ActiveSelf());
    EXPECT_EQ(State(ChildAt(waterDown, 1)), "WaterTime_Down");
    EXPECT_FALSE(ChildAt(waterKept, 1)->ActiveSelf());  // timeType 1: left as it was
    EXPECT_EQ(State(ChildAt(waterUp, 1)), "WaterTime_Up");
    EXPECT_TRUE(obstacle.GetComponent<engine::BoxCollider2D>()->IsEnabled());
    EXPECT_FALSE(obstacle.GetComponent<engine::BoxCollider2D>()->IsTrigger());
    EXPECT_EQ(State(&obstacle), "FireObstacle_Standby");
    // A channel has four box colliders, on its first four children. Water switches them off so
    // that the ball can enter, and the reset needs to bring back all of them.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ChildAt(aisle, i)->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    EXPECT_EQ(State(&fragment), "DebrisInit");
    EXPECT_TRUE(fragment.GetComponent<engine::CircleCollider2D>()->IsEnabled());
    EXPECT_EQ(Order(&fragment), 21);
    EXPECT_EQ(Order(ChildAt(fragment, 0)), 20);
    EXPECT_TRUE(tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    EXPECT_FALSE(tengu->GetComponent<engine::Animator>()->GetBool(kTurned));
    EXPECT_FALSE(ChildAt(*reveal, 0)->ActiveSelf());
    EXPECT_FALSE(ball->ActiveSelf());
    // The ball returns to its remembered place hidden, frozen and with the plain Tengu picture,
    // ready for the next launch.
    EXPECT_EQ(ball->transform.LocalPosition(), con->tmpballPlayerPos);
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints2D::FreezeAll);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 0.3f);
    EXPECT_EQ(BallSprite(), kSpriteTengu);
}

TEST_F(StageController, ASecondWaterRestartsTheTimerWithItsOwnTime) {
    BuildRig();
    auto& first = Water("First", {1, 1}, 1);
    auto& second = Water("Second", {2, 1}, 3);
    auto& aisle = WaterAisle("Aisle", {0, -6});
    auto& wind = Wind("Wind", {3, 3});
    Begin();
    // A wind with no force when the water starts. The water opens it and marks it with waterEvent,
    // so that the end of the water time knows which winds to close again.
    wind.GetComponent<SettingWind>()->ForceValue = 0;
    Release();
    Touch(first, tags::kWater);
    // Times from the first touch: the first water would end at 1.0 seconds. The second is touched
    // at 0.5 and lasts 3, so it ends at 3.5. The checks come at 1.5, when only a restarted timer
    // still runs, and at 3.6, just after the end.
    game.Advance(0.5);
    Touch(second, tags::kWater);
    game.Advance(1.0);  // the first timer would have ended here
    EXPECT_EQ(BallStatus(), kBallWater);
    EXPECT_FALSE(ChildAt(aisle, 0)->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    EXPECT_FLOAT_EQ(wind.GetComponent<SettingWind>()->ForceValue, 150);
    game.Advance(2.1);
    EXPECT_EQ(BallStatus(), kBallStandby);
    EXPECT_FLOAT_EQ(wind.GetComponent<SettingWind>()->ForceValue, 0);  // the wind the water opened closes
    EXPECT_FALSE(wind.GetComponent<SettingWind>()->waterEvent);
    EXPECT_TRUE(ChildAt(aisle, 0)->GetComponent<engine::BoxCollider2D>()->IsEnabled());
}

TEST_F(StageController, WaterTimeEndingInsideAChannelLeavesItsCollidersOff) {
    BuildRig();
    auto& water = Water("Water", {1, 1}, 1);
    auto& aisle = WaterAisle("Aisle", {0, -6});
    Begin();
    Release();
    Touch(water, tags::kWater);
    game.Step(1);
    // Reports the ball as being inside the channel. Without this contact the end of the water time
    // would switch the colliders back on, as in the test before.
    Touch(*ChildAt(aisle, 0), tags::kWaterAisleStay);
    game.Advance(1.2);
    EXPECT_EQ(BallStatus(), kBallStandby);
    // If the colliders came back now, the ball would be caught within solid walls. They stay off
    // although the ball itself has returned to standby.
    EXPECT_FALSE(ChildAt(aisle, 1)->GetComponent<engine::BoxCollider2D>()->IsEnabled());
}

TEST_F(StageController, ThunderTransferPicksAmongTheGroupsOutHolesAndLaunchesAlongTheStoredAngle) {
    BuildRig();
    // The group number 2 links this hole to the three thunder-out holes that carry the same
    // number. The hole of group 3 must never be chosen.
    auto& in = MineIn("In", {0, 0}, 2);
    MineOut("Out 0", {-4, 5}, 0, 2, 0, 10);
    MineOut("Out 1", {4, 5}, 90, 2, 1, 10);
    auto& turned = MineOut("Out 2", {0, -5}, 180, 2, 2, 10);
    MineOut("Other Group", {6, 6}, 0, 3, 4, 10);
    Begin();
    turned.transform.SetLocalRotation(45);  // a later turn does not change the launch direction
    std::map<std::string, int> arrivals;
    // The hole is picked at random, so the transfer is repeated until each of the three can be
    // expected to turn up.
    for (int attempt = 0; attempt < 30; ++attempt) {
        // Puts the ball and the props back first, because the attempt before left the ball flying
        // out of a hole.
        con->Init();
        Release();
        Touch(in, tags::kMineIn);
        // The ball is still held half a second after the contact. The hold ends within the next
        // 0.52 seconds, and the speed is read shortly after that, before gravity has changed it by
        // more than the tolerance.
        game.Advance(0.5);
        EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints2D::FreezePosition);
        game.Advance(0.52);
        const engine::Vec3 at = ball->transform.Position();
        const engine::Vec2 v = body->Velocity();
        EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints2D::None);
        // The arrival hole is told by position. Their places are far enough apart that half a unit
        // of tolerance cannot mix them up.
        if (std::abs(at.x + 4) < 0.5f) {
            ++arrivals["Out 0"];
            EXPECT_NEAR(v.y, 10, 0.1);  // 0°: straight up
        } else if (std::abs(at.x - 4) < 0.5f) {
            ++arrivals["Out 1"];
            EXPECT_NEAR(v.x, -10, 0.1);  // 90°: up is -x
        } else if (std::abs(at.y + 5) < 0.5f) {
            ++arrivals["Out 2"];
            EXPECT_NEAR(v.y, -10, 0.1);  // 180° at start: down
        } else {
            // Also reached if the ball comes out at the hole of the other group, at (6, 6), which
            // fits none of the ranges above.
            ADD_FAILURE() << "ball at " << at.x << ", " << at.y;
        }
    }
    EXPECT_EQ(arrivals.size(), 3u);
    // An even choice would give about 10 arrivals per hole in 30 attempts. Asking for 4 leaves
    // room for chance and still catches a hole that is hardly ever picked.
    for (const auto& [hole, n] : arrivals) EXPECT_GE(n, 4) << hole;
}

TEST_F(StageController, FireObstacleBreaksWhenABurningBallHitsIt) {
    // Through real contacts: the ball's listener reports the fire and then the obstacle.
    BuildRig();
    // The ball starts at x = -1 and rolls left, so it meets the fire at -3 before the obstacle at
    // -5. In the other order it would hit the obstacle while not burning.
    auto& fire = Fire("Fire", {-3, 4});
    auto& obstacle = FireObstacle("Obstacle", {-5, 4});
    obstacle.GetComponent<engine::BoxCollider2D>()->SetSize({1, 4});
    auto& listener = ball->AddComponent<ListenerCollider2D>();
    // Events copied by a growing vector lose the listeners added by code: make room first.
    listener.triggerEnterEvents.reserve(2);
    listener.collisionEnterEvents.reserve(2);
    // Both tags go into the trigger and the collision lists, so the controller hears of the
    // contact whichever way it is reported. The tag is captured by value, because the loop
    // variable is gone when the listener runs.
    for (const char* tag : {tags::kFire, tags::kFireObstacle}) {
        listener.tagTrigger2D.push_back(tag);
        listener.triggerEnterEvents.emplace_back().AddListener([this, tag] { con->CollisionProps(tag); });
        listener.tagCollision2D.push_back(tag);
        listener.collisionEnterEvents.emplace_back().AddListener([this, tag] { con->CollisionProps(tag); });
    }
    Begin();
    Release();  // tengu not mirrored: the ball rolls to the left, through the fire into the obstacle
    ASSERT_TRUE(
        game.RunUntil([&] { return !obstacle.GetComponent<engine::BoxCollider2D>()->IsEnabled(); }, 3));
    EXPECT_EQ(State(&obstacle), "FireObstacle_Broken");
    EXPECT_FALSE(fire.GetComponent<engine::SpriteRenderer>()->IsEnabled());
    game.Step(2);
    // Breaking the obstacle uses up the fire, and the ball is back in its standby state.
    EXPECT_EQ(BallStatus(), kBallStandby);
    EXPECT_LT(ball->transform.Position().x, -4.0f);  // it went on through
}

TEST_F(StageController, ABallLostInTheDeathZoneShowsASplashAndSoundsTheMissBeforeTheReset) {
    BuildRig();
    auto& zone = Root("Death");
    zone.tag = tags::kDeathZone;
    // Three units to the left of the ball's start and at the same height, so the launch carries
    // the ball into it.
    zone.transform.SetLocalPosition({-4, 4, 0});
    zone.AddComponent<engine::BoxCollider2D>().SetTrigger(true);
    auto& listener = ball->AddComponent<ListenerCollider2D>();
    listener.tagTrigger2D.push_back(tags::kDeathZone);
    listener.triggerEnterEvents.emplace_back().AddListener([this] { con->CollisionProps(tags::kDeathZone); });
    Begin();
    Release();
    // Sounds of the launch are dropped, so that the list holds only what the loss itself causes.
    sounds.clear();
    engine::World& world = game.GetWorld();
    ASSERT_TRUE(game.RunUntil([&] { return world.Find("Tengu Miss Splash") != nullptr; }, 2));
    const double lostAt = world.time.time;
    const engine::Vec3 lostWhere = ball->transform.Position();
    // The player sees the splash where the ball is and hears the miss while the ball is still there.
    EXPECT_TRUE(ball->ActiveSelf());
    EXPECT_LT((world.Find("Tengu Miss Splash")->transform.Position().XY() - lostWhere.XY()).Length(), 1e-3f);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Tengu失敗"}));
    EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1100)");

    ASSERT_TRUE(game.RunUntil([&] { return !ball->ActiveSelf(); }, 2));
    // The reset waits for kMissSeconds after the contact, which gives the splash and the sound
    // time to be noticed.
    EXPECT_NEAR(world.time.time - lostAt, ConGameScene::kMissSeconds, 0.05);
    // Staying inside the zone must not start a second miss, or the cue would repeat until the
    // reset.
    EXPECT_EQ(sounds.size(), 1u);  // one miss, although the ball sat in the zone until the reset
    EXPECT_EQ(ball->transform.LocalPosition(), con->tmpballPlayerPos);
    EXPECT_TRUE(tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1111)");
}

// An attempt that can no longer reach the goal times out with the same cue as a lost ball: a
// ball lying still, or one that rolls on and on; a ball held by a prop is not stuck.
TEST_F(StageController, AStuckOrEndlessRollTimesOutWithTheMissCueAndResets) {
    // One row for each way an attempt can get stuck. expectedAt counts from the launch: time spent
    // held does not count as lying still, so a hold of 2 seconds moves the cue to 2 +
    // kStillSeconds.
    struct Case {
        const char* what;
        bool stop;          // the ball is brought to rest right after the launch
        float holdFor;      // game seconds it is held frozen first (a thunder hole's hold)
        double expectedAt;  // game seconds from the launch to the cue
    } cases[] = {
        {"lies still", true, 0, ConGameScene::kStillSeconds},
        {"is held, then lies still", true, 2, 2 + ConGameScene::kStillSeconds},
        {"rolls on", false, 0, ConGameScene::kRollSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageRig w;
        w.BuildRig();
        w.Begin();
        w.Release();
        engine::World& world = w.game.GetWorld();
        const double launchedAt = world.time.time;
        if (c.holdFor > 0) {
            // Freezing the body by hand has the effect of a thunder hole's hold: the ball does not
            // move, but a prop is responsible for it.
            w.body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
            w.game.Advance(c.holdFor);
            w.body->SetConstraints(engine::RigidbodyConstraints2D::None);
        }
        // Both speeds are cleared, since a ball that still spins would start rolling again on the
        // ground.
        if (c.stop) {
            w.body->SetVelocity({0, 0});
            w.body->SetAngularVelocity(0);
        }
        w.sounds.clear();
        // The limit of 70 game seconds has to stay above the longest expected time, the one for
        // the endless roll.
        ASSERT_TRUE(w.game.RunUntil([&] { return world.Find("Tengu Miss Splash") != nullptr; }, 70));
        EXPECT_NEAR(world.time.time - launchedAt, c.expectedAt, 0.1);
        EXPECT_EQ(w.sounds, (std::vector<std::string>{"Tengu失敗"}));
        ASSERT_TRUE(w.game.RunUntil([&] { return !w.ball->ActiveSelf(); }, 2));
        EXPECT_EQ(w.ball->transform.LocalPosition(), w.con->tmpballPlayerPos);
    }
}

// A ball that reaches the goal is never timed out afterwards.
TEST_F(StageController, AWonAttemptDoesNotTimeOut) {
    BuildRig();
    Begin();
    Release();
    // A ball at rest would normally time out after kStillSeconds. Only the success reported next
    // keeps that from happening.
    body->SetVelocity({0, 0});
    con->Success();
    // One second beyond the limit, so that a cue would have appeared by now.
    game.Advance(ConGameScene::kStillSeconds + 1);
    EXPECT_EQ(game.GetWorld().Find("Tengu Miss Splash"), nullptr);
}

TEST_F(StageController, GoalContactThroughTheRelayCountsASuccess) {
    BuildRig();
    auto& relay = Root("Goal Relay").AddComponent<GetScripts>();
    Begin();
    // The counter is static and may already hold successes from other tests, so the check compares
    // with its value before the call.
    const int before = ConGameScene::successCount;
    relay.Success();
    EXPECT_EQ(ConGameScene::successCount, before + 1);
}

}  // namespace
