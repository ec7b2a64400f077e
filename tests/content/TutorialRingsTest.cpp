// The rings of the second stage's tutorial are arrangements the player is asked to play: the winds
// laid into the first rings must reach the goal (the fragment is shown to the player only after
// that, so those rings leave it), and laid into the second rings (the third ring moved to
// (0.03, 3.8) of the guide line, as the tutorial's step S5 moves it) they must win with it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/stagecheck/StageCheck.h"

namespace {

const nlohmann::json* Child(const nlohmann::json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const auto& c : o["children"]) {
        if (c.value("name", "") == name) return &c;
    }
    return nullptr;
}

engine::Vec2 At(const nlohmann::json& o) {
    return {o["position"][0].get<float>(), o["position"][1].get<float>()};
}

struct RingsCase {
    const char* what;
    bool secondRings;    // the third ring where step S5 puts it
    bool withFragments;  // the arrangement collects the stage's fragments
};

class TutorialRings : public testing::TestWithParam<RingsCase> {};

TEST_P(TutorialRings, TheWindsLaidIntoTheRingsReachTheGoal) {
    std::ifstream in(std::string(YAMAKAZE_ASSETS_DIR) + "/stages/chapter01_2.json");
    ASSERT_TRUE(in) << "stages/chapter01_2.json";
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto stage = nlohmann::json::parse(text, nullptr, true, true);
    const nlohmann::json* guide = nullptr;
    for (const auto& o : stage["objects"]) {
        if (o.value("name", "") == "Teaching教學物件") guide = Child(o, "引導線");
    }
    ASSERT_NE(guide, nullptr) << "the tutorial's guide line";

    stagecheck::Solution rings;
    rings.stage = "Chapter 01 2";
    rings.timeLimit = 20;
    for (int k = 1; k <= 3; ++k) {
        const nlohmann::json* zone = Child(*guide, "2 (" + std::to_string(k) + ")");
        ASSERT_NE(zone, nullptr) << "ring " << k;
        engine::Vec2 local = At(*zone);
        if (k == 3 && GetParam().secondRings) local = {0.03f, 3.8f};
        const engine::Vec2 g = At(*guide);
        rings.props.push_back({"道具 風 Wind (" + std::to_string(k) + ")", {g.x + local.x, g.y + local.y}});
    }
    const stagecheck::StageResult result = stagecheck::PlayStage(rings, {});
    SCOPED_TRACE(std::string(GetParam().what) + ": " + stagecheck::FormatResult(result));
    EXPECT_TRUE(result.error.empty());
    EXPECT_TRUE(result.problems.empty());
    EXPECT_TRUE(result.won);
    EXPECT_EQ(result.fragments == result.expected, GetParam().withFragments);
}

INSTANTIATE_TEST_SUITE_P(SecondStage, TutorialRings,
                         testing::Values(RingsCase{"the first rings", false, false},
                                         RingsCase{"the second rings", true, true}),
                         [](const testing::TestParamInfo<RingsCase>& info) {
                             return std::string(info.param.secondRings ? "Second" : "First");
                         });

}  // namespace
