// The prop components on their own: overlaps and wind blocking, hole registration, fragments'
// pictures, rotating obstacles, chains and timer indicators at start.
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/props/SettingDebris.h"
#include "game/props/SettingObstacle.h"
#include "game/stage/StageTestWorld.h"

using namespace game;
using namespace stagetest;

namespace {

using PropComponents = StageWorld;

TEST_F(PropComponents, AWindOverAThunderInHoleIsOffUntilTheBallIsInPlay) {
    auto& wind = Wind("Wind", {0, 0});
    auto& hole = MineIn("In", {0, 0}, 0);
    auto& other = MineIn("Other In", {1, 0}, 0);
    Begin();
    game.Step(3);  // overlaps that persist switch the wind off
    auto* setting = wind.GetComponent<SettingWind>();
    // Two fields hold the force: forceValueTmp keeps the configured 150, while ForceValue is the
    // working value that blocking sets to 0. The first is what makes restoring possible.
    EXPECT_FLOAT_EQ(setting->forceValueTmp, 150);
    EXPECT_FLOAT_EQ(setting->ForceValue, 0);
    // Both holes overlap the wind from the start and the order in which the contacts are reported
    // is not part of the rule, so either may be the recorded one.
    EXPECT_EQ(CellLib::tmpPropsCollider.Get() == &hole || CellLib::tmpPropsCollider.Get() == &other, true);

    // Leaving one of two blocking holes restores the force for a moment; the other blocks it again.
    hole.transform.SetLocalPosition({20, 0, 0});
    game.Step(3);
    EXPECT_FLOAT_EQ(setting->ForceValue, 0);
    EXPECT_FALSE(CellLib::tmpPropsCollider);  // any ending overlap clears the record
    // With the second hole gone as well nothing blocks the wind, and the configured force stays
    // restored.
    other.transform.SetLocalPosition({-20, 0, 0});
    game.Step(3);
    EXPECT_FLOAT_EQ(setting->ForceValue, 150);

    setting->tenguCollider = true;  // the ball is in play: overlaps change nothing any more
    other.transform.SetLocalPosition({0, 0, 0});
    game.Step(3);
    EXPECT_FLOAT_EQ(setting->ForceValue, 150);
    // The force is zeroed by hand so that a restore on leaving the hole would be visible. With
    // tenguCollider set, neither the start nor the end of an overlap may touch it.
    setting->ForceValue = 0;
    other.transform.SetLocalPosition({-20, 0, 0});
    game.Step(3);
    EXPECT_FLOAT_EQ(setting->ForceValue, 0);
}

TEST_F(PropComponents, TheOverlapRecordHoldsTheLatestObjectThatBeganToOverlapAProp) {
    auto& water = Water("Water", {0, 0}, 1);
    auto& fire = Fire("Fire", {10, 0});
    auto& out = MineOut("Out", {30, 0}, 0, 0, 0, 5);
    Begin();
    out.transform.SetLocalPosition({0, 0, 0});  // any object is recorded, not only props
    game.Step(2);
    EXPECT_EQ(CellLib::tmpPropsCollider.Get(), &out);
    fire.transform.SetLocalPosition({1, 0, 0});
    game.Step(2);
    // Fire and water are both props and each can record the other, so the test accepts either as
    // the last one written.
    EXPECT_TRUE(CellLib::tmpPropsCollider.Get() == &fire || CellLib::tmpPropsCollider.Get() == &water);
}

TEST_F(PropComponents, AThunderOutHoleRegistersItsStartingAngle) {
    auto& a = MineOut("A", {0, 5}, 30, 4, 2, 5);
    auto& b = MineOut("B", {5, 5}, -90, 10, 5, 5);
    Begin();
    // The hole stores itself under its BindId and then its BundleId, here 4 and 2, together with
    // its angle at start.
    EXPECT_EQ(CellLib::mineOutProps[4][2].Get(), &a);
    EXPECT_FLOAT_EQ(CellLib::mineOutInitRotationZ[4][2], 30);
    EXPECT_EQ(CellLib::mineOutProps[10][5].Get(), &b);
    // The stored angle is in the positive range: a hole set to -90 is registered as 270.
    EXPECT_FLOAT_EQ(CellLib::mineOutInitRotationZ[10][5], 270);
    a.transform.SetLocalRotation(75);
    game.Step(1);
    // A spinning hole keeps turning during play, but the registered angle stays that of the start.
    // The thunder transfer takes its launch direction from it.
    EXPECT_FLOAT_EQ(CellLib::mineOutInitRotationZ[4][2], 30);
}

TEST_F(PropComponents, AThunderOutHoleOutsideTheTableIsReportedNotWritten) {
    MineOut("Bad", {0, 5}, 0, 11, 6, 5);
    // The expectation has to exist before Begin, because the hole reports the bad ids during its
    // start work.
    const engine::ExpectedLogError reported("thunder-out hole \"Bad\": BindId 11 / BundleId 6 outside");
    EXPECT_NO_THROW(Begin());
    EXPECT_EQ(reported.Count(), 1u);
    // The whole table is searched, so a write that landed in some other slot would be found too.
    for (const auto& row : CellLib::mineOutProps) {
        for (const auto& entry : row) EXPECT_FALSE(entry);
    }
}

TEST_F(PropComponents, HolesSpinByTheirSetting) {
    struct Case {
        int rotateCon;
        const char* state;
    };
    int n = 0;
    std::vector<std::pair<engine::Object*, const char*>> holes;
    // Only 1 and -1 make a hole spin, to the right and to the left. The value 2 covers the rest,
    // which stay idle.
    for (const Case c : {Case{1, "RunRight"}, Case{-1, "RunLeft"}, Case{2, "Idle"}}) {
        auto& in = MineIn("In " + std::to_string(n), {n * 5.0f, 0}, 0);
        in.GetComponent<SettingMineIn>()->rotateCon = c.rotateCon;
        // The running number doubles as the BundleId, which gives each thunder-out hole a slot of
        // its own in the table.
        auto& out = MineOut("Out " + std::to_string(n), {n * 5.0f, 10}, 0, 0, n, 1);
        out.GetComponent<SettingMineOut>()->rotateCon = c.rotateCon;
        holes.push_back({&in, c.state});
        holes.push_back({&out, c.state});
        ++n;
    }
    Begin();
    for (const auto& [hole, state] : holes) EXPECT_EQ(State(hole), state) << hole->name;
}

TEST_F(PropComponents, AFragmentShowsThePictureOfTheCurrentStage) {
    struct Case {
        const char* location;
        std::string sprite;
    };
    // The picture index is (chapter - 1) * 5 + (stage - 1). "Chapter 03 4" gives 2 * 5 + 3 = 13,
    // and "Chapter 12 5" gives 11 * 5 + 4 = 59, the last of the 60 pictures.
    for (const Case& c : {Case{"Chapter 01 1", "debris 0"}, Case{"Chapter 03 4", "debris 13"},
                          Case{"Chapter 12 5", "debris 59"}}) {
        StageRig w;
        auto& fragment = w.Debris("Fragment", {0, 0});
        auto& debris = fragment.AddComponent<SettingDebris>();
        for (int i = 0; i < 60; ++i) debris.debrisSprite.emplace_back("debris " + std::to_string(i));
        // The location has to be in place before Begin, since the fragment picks its picture at
        // start.
        CellLib::touchMenuButton = c.location;
        const engine::ExpectedLogError placeholder("drawing a placeholder");  // made-up sprite names
        w.Begin();
        EXPECT_EQ(fragment.GetComponent<engine::SpriteRenderer>()->sprite.Name(), c.sprite) << c.location;
    }
}

TEST_F(PropComponents, ARotatingObstacleTurnsByItsSettingAndZeroStopsIt) {
    auto& clockwise = Root("Clockwise");
    clockwise.AddComponent<SettingObstacle>();
    clockwise.GetComponent<SettingObstacle>()->rotateCon = 1;
    clockwise.GetComponent<SettingObstacle>()->speed = 2;
    auto& counter = Root("Counter");
    counter.AddComponent<SettingObstacle>();
    counter.GetComponent<SettingObstacle>()->rotateCon = -1;
    counter.GetComponent<SettingObstacle>()->speed = 2;
    auto& other = Root("Other");
    other.AddComponent<SettingObstacle>().rotateCon = 2;
    Begin();
    // With speed 2 a full turn takes 2 seconds, so half a second is a quarter turn. Clockwise
    // counts as negative.
    game.Advance(0.5);
    EXPECT_NEAR(clockwise.transform.LocalRotation(), -90, 6);  // give or take Begin's two frames
    EXPECT_NEAR(counter.transform.LocalRotation(), 90, 6);
    EXPECT_FLOAT_EQ(other.transform.LocalRotation(), 0);
    // Exactly one more full turn, after which the obstacle must be back at the same angle and not
    // at -450.
    game.Advance(2.0);  // loops start again from the start angle
    EXPECT_NEAR(clockwise.transform.LocalRotation(), -90, 6);

    auto* stop = counter.GetComponent<SettingObstacle>();
    // Setting the field alone does not stop a running turn, because the setting is applied by
    // Start.
    stop->rotateCon = 0;
    stop->Start();  // the same start work with rotateCon 0: the running turn stops where it is
    const float stoppedAt = counter.transform.LocalRotation();
    game.Advance(0.5);
    EXPECT_FLOAT_EQ(counter.transform.LocalRotation(), stoppedAt);
    // An unchanged angle could also come from a paused turn; this makes sure that the tween itself
    // is gone.
    EXPECT_FALSE(engine::Tweens::IsTweening(counter.transform));
}

TEST_F(PropComponents, ChainsAndTimerIndicatorsStartByTheirSettings) {
    auto& movable = Wind("Movable", {0, 0});
    auto& locked = Fire("Locked", {5, 0}, false);
    // The last argument is the timeType: 0 starts the indicator counting down, 1 leaves it idle
    // and 2 starts it counting up.
    auto& down = Water("Down", {0, 5}, 1, 0);
    auto& none = Water("None", {5, 5}, 1, 1);
    auto& up = Water("Up", {10, 5}, 1, 2);
    Begin();
    // All three chains of a prop share one state: released on a movable prop, closed on a locked
    // one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(State(ChildAt(*ChildAt(movable, 0), i)), kChainDisable);
        EXPECT_EQ(State(ChildAt(*ChildAt(locked, 0), i)), kChainEnable);
    }
    EXPECT_EQ(State(ChildAt(down, 1)), "WaterTime_Down");
    EXPECT_EQ(State(ChildAt(none, 1)), "Idle");
    EXPECT_EQ(State(ChildAt(up, 1)), "WaterTime_Up");
}

}  // namespace
