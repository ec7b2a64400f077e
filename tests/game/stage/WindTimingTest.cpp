// A wind draws the ball onto its centre and pushes it off on the physics steps: a stage whose
// solution chains winds is won the same whether the frames come steadily or some of them are long
// ones, as on a phone that drops frames.
#include <gtest/gtest.h>

#include "tools/stagecheck/StageCheck.h"

namespace {

struct FramePattern {
    const char* name;
    int longEvery;  // every Nth frame is a long one; 0 = steady 1/60 s frames
    float longSeconds;
};

// "Chapter 01 4" sends the ball through three winds in a row; with a long frame right after the
// first wind's contact the ball used to drift off the wind's centre, hit the wall beside it and
// come out too slow to reach the second wind.
constexpr FramePattern kPatterns[] = {
    {"steady 60 Hz", 0, 0.0f},
    {"every 7th frame 0.1 s", 7, 0.1f},
    {"every 5th frame 0.1 s", 5, 0.1f},
    {"every 11th frame 0.1 s", 11, 0.1f},
    {"every 23rd frame 0.1 s", 23, 0.1f},
    {"every 97th frame 0.1 s", 97, 0.1f},
    {"every 7th frame 0.05 s", 7, 0.05f},
};

TEST(WindTiming, AChainOfWindsIsWonWhateverTheFrameTimes) {
    const stagecheck::CheckOptions base;
    const stagecheck::Solution solution =
        stagecheck::ReadSolution(stagecheck::SolutionFile(base.assets, "Chapter 01 4"));
    for (const FramePattern& p : kPatterns) {
        SCOPED_TRACE(p.name);
        stagecheck::CheckOptions options;
        options.stageAlone = true;
        options.stutterEvery = p.longEvery;
        options.stutterSeconds = p.longSeconds;
        const stagecheck::StageResult result = stagecheck::PlayStage(solution, options);
        EXPECT_TRUE(result.error.empty()) << result.error;
        EXPECT_TRUE(result.won) << "ending: " << result.ending;
        EXPECT_EQ(result.fragments, result.expected);
    }
}

}  // namespace
