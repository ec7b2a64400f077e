#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/state/CellFun.h"
#include "tools/monkey/Monkey.h"

namespace {

// A short run on a small screen: the monkey's own rules, not the game's coverage, are under test.
monkey::Options ShortRun(std::uint64_t seed, double seconds) {
    monkey::Options o;
    o.seed = seed;
    o.minutes = seconds / 60.0;
    o.dwellSeconds = 6;
    o.screenWidth = 180;
    o.screenHeight = 320;
    return o;
}

TEST(MonkeyRotation, EverySceneOfTheAssetsIsAStopOrComesWithOneTheTitleFirst) {
    const engine::AssetDatabase assets(YAMAKAZE_ASSETS_DIR);
    const std::vector<monkey::Visit> rotation = monkey::Rotation(assets);
    ASSERT_FALSE(rotation.empty());
    EXPECT_EQ(rotation.front().scene, "1 Logo");
    std::set<std::string> reached = {game::kLoaderScene};  // loaded once, for the whole run
    for (const monkey::Visit& v : rotation) {
        reached.insert(v.scene);
        if (!v.beside.empty()) reached.insert(v.beside);
        EXPECT_TRUE(v.location == v.scene || v.location == v.beside) << v.location;
    }
    const std::vector<std::string> names = assets.SceneNames();
    EXPECT_EQ(reached, std::set<std::string>(names.begin(), names.end()));
    // Each as the game opens it: a stage with its stage menu, a backdrop beside the level select.
    const auto stop = [&](const std::string& location) {
        return *std::find_if(rotation.begin(), rotation.end(),
                             [&](const monkey::Visit& v) { return v.location == location; });
    };
    EXPECT_EQ(stop("Chapter 01 1").beside, "4 Game Scene Menu");
    EXPECT_EQ(stop("Chapter 03").scene, "3 Chapter");
    EXPECT_EQ(stop("2 Menu").beside, "");
}

TEST(Monkey, ARunIsTheSameForTheSameSeedAndDiffersForAnother) {
    std::ostringstream quiet;
    const monkey::Report a = monkey::Run(ShortRun(5, 15), quiet);
    const monkey::Report b = monkey::Run(ShortRun(5, 15), quiet);
    const monkey::Report c = monkey::Run(ShortRun(6, 15), quiet);
    ASSERT_TRUE(a.passed) << a.failure;
    ASSERT_TRUE(b.passed) << b.failure;
    ASSERT_TRUE(c.passed) << c.failure;
    EXPECT_GT(a.actions, 10);
    EXPECT_GE(a.sceneChanges, 1);  // the rotation moved on from the title
    EXPECT_EQ(a.frames, 900u);
    EXPECT_EQ(a.traceDigest, b.traceDigest);
    EXPECT_EQ(a.actions, b.actions);
    EXPECT_EQ(a.scenesVisited, b.scenesVisited);
    EXPECT_NE(a.traceDigest, c.traceDigest);
}

// Logs an error after two seconds, or asks for a scene change with time stopped after one.
class Saboteur : public engine::Component {
public:
    bool stopTime = false;
    void Update() override {
        engine::World& world = *GetWorld();
        if (!done_ && world.time.unscaledTime >= (stopTime ? 1.0 : 2.0)) {
            done_ = true;
            if (!stopTime) {
                engine::Log::Error("saboteur: something broke");
                return;
            }
            game::CellFun::SetTimeScaleZero(world, true);  // the cover's fade runs on game time
            game::CellFun::LoadingScene(world, "2 Menu", "", "1 Logo", "");
        }
    }

private:
    bool done_ = false;
};

TEST(Monkey, FailsOnALoggedErrorOrAStuckSceneChangeNamingSeedTimeAndLastActions) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    struct Case {
        bool stopTime;
        std::string expected;
    };
    for (const Case& c : {Case{false, "saboteur: something broke"},
                          Case{true, "has not finished after 30 s; loaded: \"Saboteur\""}}) {
        monkey::Options o = ShortRun(9, 40);
        o.dwellSeconds = 100;  // no rotation: only the saboteur's change
        o.onStart = [&](engine::World& world) {
            world.CreateScene("Saboteur").CreateObject("Saboteur").AddComponent<Saboteur>().stopTime =
                c.stopTime;
        };
        std::ostringstream quiet;
        const monkey::Report r = monkey::Run(o, quiet);
        EXPECT_FALSE(r.passed);
        EXPECT_NE(r.failure.find("seed 9, simulated 00:"), std::string::npos) << r.failure;
        EXPECT_NE(r.failure.find(c.expected), std::string::npos) << r.failure;
        EXPECT_NE(r.failure.find("last actions, oldest first:\n  00:"), std::string::npos) << r.failure;
        EXPECT_LT(r.simulatedSeconds, c.stopTime ? 32.0 : 2.1);
    }
    engine::Log::SetSink({});
}

}  // namespace
