/*
 * Runs scenes through the harness inside this process, and the built game as a child process, to
 * check frame counting, refusal of unknown names and the handling of logged errors. A component
 * that logs a chosen number of errors per frame feeds the error tests. Such an error makes the
 * step throw, unless an ExpectedLogError covers it or failOnError is off. These tests share the
 * log's sink, so each sets its own before it builds a harness and clears it at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/app/Harness.h"

using namespace engine;

namespace {

TEST(Harness, LoadsARealSceneAndAdvancesInFixedFrames) {
    HarnessOptions options;
    options.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};  // the sandbox plays the generated BGM00
    Harness game(options);
    game.Load("Engine Sandbox");
    EXPECT_EQ(game.Get("Marker (2)/Tip").transform.LocalPosition(), (Vec3{0, 1, 0}));
    game.Advance(2.0);
    EXPECT_EQ(game.GetWorld().time.frameCount, 121u);  // the load's frame plus 120
    // The clock counts the load's frame too: 121 / 60 is about 2.017 seconds, not 2.
    EXPECT_NEAR(game.GetWorld().time.time, 121 / 60.0, 1e-6);
    int frames = 0;
    // The condition first holds on its 11th call, well inside the 60 frames of one second.
    EXPECT_TRUE(game.RunUntil([&] { return ++frames > 10; }, 1.0));
    EXPECT_FALSE(game.RunUntil([] { return false; }, 0.5));
    EXPECT_THROW(game.Load("No Such Scene"), LoadError);
    EXPECT_THROW(game.Get("Nobody"), std::runtime_error);
}

TEST(Harness, TheExecutableRunsHeadlessForAFewSeconds) {
    // Under the sanitizer build the leak checker is on for the game too, with tools/lsan.supp for
    // what SDL and the GL driver keep (the asan test preset passes it on).
    const std::string exe = YAMAKAZE_GAME_EXE;
    EXPECT_EQ(std::system((exe + " --headless --scene \"Engine Sandbox\" --seconds 2").c_str()), 0);
    EXPECT_NE(std::system((exe + " --headless --scene \"No Such Scene\" --seconds 2 2>/dev/null").c_str()),
              0);
}

}  // namespace

namespace {

class Complainer : public Component {
public:
    int errorsPerFrame = 0;
    void Update() override {
        for (int i = 0; i < errorsPerFrame; ++i)
            Log::Error("complainer: frame {}", GetWorld()->time.frameCount);
    }
};

TEST(Harness, AnUnexpectedLoggedErrorFailsTheStepUnlessATestExpectsIt) {
    Log::SetSink([](LogLevel, std::string_view) {});  // keep the output quiet
    Harness game;
    auto& complainer =
        game.GetWorld().CreateScene("Test").CreateObject("Complainer").AddComponent<Complainer>();
    game.Step();
    complainer.errorsPerFrame = 2;
    try {
        game.Step();
        ADD_FAILURE() << "an error logged in a frame did not fail the step";
    } catch (const std::runtime_error& e) {
        // The quiet step before was frame 1. Of the two errors in frame 2 the first is quoted and
        // the other only counted.
        EXPECT_STREQ(e.what(), "unexpected error logged by frame 2: complainer: frame 2 (and 1 more)");
    }
    {
        const ExpectedLogError expected("complainer:");
        EXPECT_NO_THROW(game.Step(3));
        // Three frames with two errors each.
        EXPECT_EQ(expected.Count(), 6u);
    }
    complainer.errorsPerFrame = 0;
    Log::Error("between frames");  // logged outside a frame: the next step reports it
    EXPECT_THROW(game.Step(), std::runtime_error);
    // Reporting the stray error used it up, so it does not fail a second step.
    EXPECT_NO_THROW(game.Step());
    Log::SetSink({});
}

TEST(Harness, WithoutFailOnErrorLoggedErrorsAreOnlyLogged) {
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    HarnessOptions options;
    options.failOnError = false;
    Harness game(options);
    game.GetWorld().CreateScene("Test").CreateObject("Complainer").AddComponent<Complainer>().errorsPerFrame =
        1;
    EXPECT_NO_THROW(game.Step(2));
    // The sink refers to the local vector, so it must be gone before the test returns.
    Log::SetSink({});
    EXPECT_EQ(errors, (std::vector<std::string>{"complainer: frame 1", "complainer: frame 2"}));
}

}  // namespace
