// Every stage is won, with all its fragments, by its reference solution played headless through
// the real input path, whichever thunder-out hole the ball is sent to; and left as it loads, it is
// not.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <unistd.h>

#include "tests/content/StageParams.h"
#include "tools/stagecheck/StageCheck.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = YAMAKAZE_ASSETS_DIR;
// The most seeds a stage's solution is played with to bring the ball out of every out-hole.
constexpr int kOutHoleSeeds = 12;

// One test per stage, so that ctest plays the stages side by side.
class EveryStage : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryStage, IsWonWithAllFragmentsByItsReferenceSolution) {
    const std::string& stage = GetParam();
    const fs::path file = stagecheck::SolutionFile(kAssets, stage);
    ASSERT_TRUE(fs::exists(file)) << "no solution beside the stage: " << file;
    const stagecheck::Solution solution = stagecheck::ReadSolution(file);
    const auto result = stagecheck::PlayStage(solution, {});
    EXPECT_TRUE(result.Passed()) << stagecheck::FormatResult(result);
    // A thunder-in hole picks one of its group's out-holes at random: where a group has more than
    // one, further seeds play the solution again until the ball has come out of each of them.
    if (stagecheck::HasOutHoleChoice(stagecheck::ThunderOutHoles(stage, {}))) {
        const auto proof = stagecheck::ProveOutHoles(solution, {}, kOutHoleSeeds, &result);
        EXPECT_TRUE(proof.Passed()) << stagecheck::FormatProof(proof);
    }
}

// The movable props where the stage puts them must not already solve it: the player has a puzzle.
TEST_P(EveryStage, IsNotSolvedWithItsPropsLeftWhereTheyLie) {
    stagecheck::Solution untouched;
    untouched.stage = GetParam();
    const auto result = stagecheck::PlayStage(untouched, {});
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_FALSE(result.Passed()) << stagecheck::FormatResult(result);
}

INSTANTIATE_TEST_SUITE_P(StageCheck, EveryStage, stagetests::EveryStageScene(), stagetests::StageTestName);

TEST(StageCheck, ThereAreStagesToCheck) {
    EXPECT_FALSE(stagecheck::StageScenes(kAssets).empty());
}

TEST(StageCheck, ReportsAPropTheStageDoesNotHaveAndAStageThatDoesNotExist) {
    const auto stages = stagecheck::StageScenes(kAssets);
    ASSERT_FALSE(stages.empty());
    stagecheck::Solution s;
    s.stage = stages.front();
    s.props.push_back({"No Such Prop", {0, 0}});
    EXPECT_NE(stagecheck::PlayStage(s, {}).error.find("No Such Prop"), std::string::npos);

    s.stage = "Chapter 13 9";
    s.props.clear();
    EXPECT_NE(stagecheck::PlayStage(s, {}).error.find("Chapter 13 9"), std::string::npos);
}

// Each attempt plays in a new data folder of its own under ScratchRoot() and removes it at its
// end, whether it was won or broke off: a folder of the same name left by an earlier run (here
// with a damaged save store in it, which a game would set aside, failing the attempt) is not
// reused as it is.
TEST(StageCheck, EachAttemptHasAFreshDataFolderAndRemovesIt) {
    const std::string prefix = "yamakaze-check-" + std::to_string(::getpid()) + "-";
    const auto leftOver = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(stagecheck::ScratchRoot()))
            n += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    };
    constexpr int kStale = 1000;  // more than the attempts any run of these tests makes
    for (int i = 1; i <= kStale; ++i) {
        const fs::path folder = stagecheck::ScratchRoot() / (prefix + std::to_string(i));
        fs::create_directories(folder);
        std::ofstream(folder / "device.sqlite") << "not a database";
    }
    const std::string stage = "Chapter 01 1";
    const stagecheck::Solution reference = stagecheck::ReadSolution(stagecheck::SolutionFile(kAssets, stage));
    stagecheck::Solution missingProp{stage, {{"No Such Prop", {0, 0}}}};
    stagecheck::Solution missingStage{"Chapter 13 9", {}};
    const struct {
        const char* what;
        const stagecheck::Solution& solution;
        bool passes;
    } cases[] = {
        {"won", reference, true},
        {"a prop the stage does not have", missingProp, false},
        {"a stage that does not exist", missingStage, false},
        {"won again", reference, true},
    };
    int expected = kStale;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = stagecheck::PlayStage(c.solution, {});
        EXPECT_EQ(result.Passed(), c.passes) << stagecheck::FormatResult(result);
        EXPECT_EQ(leftOver(), --expected) << "the attempt's own folder is gone, and it made no other";
    }
    for (int i = 1; i <= kStale; ++i)
        fs::remove_all(stagecheck::ScratchRoot() / (prefix + std::to_string(i)));
}

TEST(StageCheck, ABrokenSolutionFileIsRejectedWithItsNameAndThePlace) {
    const fs::path dir =
        fs::temp_directory_path() / ("yamakaze-stagecheck-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"{ \"format\": 1, \"stage\": \"Chapter 01 1\", \"props\": [ { \"name\": \"a\", \"position\": [1] } "
         "] }",
         "/props/0/position"},
        {"{ \"format\": 2, \"stage\": \"Chapter 01 1\", \"props\": [] }", "/format"},
        {"{ \"format\": 1, \"stage\": \"Chapter 01 1\", \"props\": [], \"extra\": 0 }", "/extra"},
        {"{ \"format\": 1, \"stage\": ", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const fs::path file = dir / "broken.solution.jsonc";
        std::ofstream(file) << c.text;
        try {
            stagecheck::ReadSolution(file);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

// A small stage of its own in a copy of the assets: the Tengu under the stage menu's lever, two
// movable winds whose touch circles overlap (the right one drawn in front), and two more that lie
// exactly on top of each other. Returns the copy's folder.
fs::path FixtureAssets(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("yamakaze-stagecheck-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        if (entry.path().filename() != "stages")
            fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive);
    }
    fs::create_directories(dir / "stages");
    std::ofstream(dir / "stages" / "chapter01_1.json")
        << R"({ "format": 1, "scene": "Chapter 01 1", "objects": [
  { "prefab": "stage/rig", "name": "Stage", "set": {
      "Scripts(GameScene)/ConGameScene.LevelName": "Chapter 01 1",
      "Tengu/Transform.position": [4.2, 9.2], "Ball/Transform.position": [3.0, 7.0],
      "Goal/Transform.position": [-3.5, -6.0], "Reveal/Transform.position": [-3.5, -6.0],
      "Reveal/Sun/Transform.position": [0.5, 3.0], "Reveal/Moon/Transform.position": [5.5, 9.0] } },
  { "prefab": "props/wind", "name": "Near Left", "position": [-1.0, 2.0],
    "set": { "DragControl.dragEnabled": true } },
  { "prefab": "props/wind", "name": "Near Right", "position": [0.2, 2.0, -0.5],
    "set": { "DragControl.dragEnabled": true } },
  { "prefab": "props/wind", "name": "Hidden", "position": [2.0, -2.0],
    "set": { "DragControl.dragEnabled": true } },
  { "prefab": "props/wind", "name": "Cover", "position": [2.0, -2.0, -0.5],
    "set": { "DragControl.dragEnabled": true } },
  { "prefab": "props/fragment", "name": "碎片", "position": [0.0, -4.0] } ] })";
    return dir;
}

bool Mentions(const std::vector<std::string>& problems, const std::string& a, const std::string& b = "") {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
        return p.find(a) != std::string::npos && p.find(b) != std::string::npos;
    });
}

TEST(StageCheckLayout, AStageWhoseTenguStandsUnderTheLeverFailsNamingTheTengu) {
    const fs::path assets = FixtureAssets("layout");
    stagecheck::CheckOptions options;
    options.assets = assets;
    stagecheck::Solution s;
    s.stage = "Chapter 01 1";
    const auto result = stagecheck::PlayStage(s, options);
    fs::remove_all(assets);
    EXPECT_FALSE(result.Passed());
    EXPECT_TRUE(Mentions(result.problems, "the Tengu lies under the control \"Canvas Menu/Lever"))
        << stagecheck::FormatResult(result);
    // The stage's other objects lie below the strip, and the lever's rods are wide enough.
    EXPECT_FALSE(Mentions(result.problems, "goal")) << stagecheck::FormatResult(result);
    EXPECT_FALSE(Mentions(result.problems, "fragment")) << stagecheck::FormatResult(result);
    EXPECT_FALSE(Mentions(result.problems, "revealed figure")) << stagecheck::FormatResult(result);
    EXPECT_FALSE(Mentions(result.problems, "world units wide")) << stagecheck::FormatResult(result);
}

TEST(StageCheckLayout, APressAtAPropsCentreReachesThatPropWhereTouchAreasOverlap) {
    const fs::path assets = FixtureAssets("press");
    stagecheck::CheckOptions options;
    options.assets = assets;
    stagecheck::Solution s;
    s.stage = "Chapter 01 1";
    // Drag the left one of the overlapping pair further into its neighbour: still the nearer.
    s.props.push_back({"Near Left", {-0.3f, 2.0f}});
    const auto result = stagecheck::PlayStage(s, options);
    fs::remove_all(assets);
    EXPECT_EQ(result.error.find("Near Left"), std::string::npos) << result.error;  // it was dragged
    const std::string report = stagecheck::FormatResult(result);
    // Overlapping circles: the nearer centre takes the press, although the right one is in front.
    EXPECT_FALSE(Mentions(result.problems, "a press on \"Near Left\"")) << report;
    EXPECT_FALSE(Mentions(result.problems, "a press on \"Near Right\"")) << report;
    // Two props on one spot: the one behind cannot be pressed, and the rule names both.
    EXPECT_TRUE(Mentions(result.problems, "a press on \"Hidden\"", "reaches \"Cover\"")) << report;
    EXPECT_FALSE(Mentions(result.problems, "a press on \"Cover\"")) << report;
}

}  // namespace
