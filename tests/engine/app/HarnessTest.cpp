#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/app/Harness.h"

using namespace engine;

namespace {

TEST(Harness, LoadsARealSceneAndAdvancesInFixedFrames) {
    Harness game;
    game.Load("Engine Sandbox");
    EXPECT_EQ(game.Get("Marker (2)/Tip").transform.LocalPosition(), (Vec3{0, 1, 0}));
    game.Advance(2.0);
    EXPECT_EQ(game.GetWorld().time.frameCount, 121u);  // the load's frame plus 120
    EXPECT_NEAR(game.GetWorld().time.time, 121 / 60.0, 1e-6);
    int frames = 0;
    EXPECT_TRUE(game.RunUntil([&] { return ++frames > 10; }, 1.0));
    EXPECT_FALSE(game.RunUntil([] { return false; }, 0.5));
    EXPECT_THROW(game.Load("No Such Scene"), LoadError);
    EXPECT_THROW(game.Get("Nobody"), std::runtime_error);
}

TEST(Harness, TheExecutableRunsHeadlessForAFewSeconds) {
    // The GL driver that SDL loads and unloads keeps allocations that a leak checker cannot
    // attribute once it is unloaded; the in-process tests check our own leaks.
    const std::string exe = std::string("ASAN_OPTIONS=detect_leaks=0 ") + YAMAKAZE_GAME_EXE;
    EXPECT_EQ(std::system((exe + " --headless --scene \"Engine Sandbox\" --seconds 2").c_str()), 0);
    EXPECT_NE(std::system((exe + " --headless --scene \"No Such Scene\" --seconds 2 2>/dev/null").c_str()),
              0);
}

}  // namespace
