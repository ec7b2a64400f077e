// Every stage is won, with all its fragments, by its reference solution played headless through
// the real input path; and left as it loads, it is not.
#include <gtest/gtest.h>

#include <fstream>

#include "tools/stagecheck/StageCheck.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = YAMAKAZE_ASSETS_DIR;

TEST(StageCheck, EveryStageIsWonWithAllFragmentsByItsReferenceSolution) {
    const auto stages = stagecheck::StageScenes(kAssets);
    ASSERT_FALSE(stages.empty());
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage);
        const fs::path file = stagecheck::SolutionFile(kAssets, stage);
        ASSERT_TRUE(fs::exists(file)) << "no solution beside the stage: " << file;
        const auto result = stagecheck::PlayStage(stagecheck::ReadSolution(file), {});
        EXPECT_TRUE(result.Passed()) << stagecheck::FormatResult(result);
    }
}

// The movable props where the stage puts them must not already solve it: the player has a puzzle.
TEST(StageCheck, NoStageIsSolvedWithItsPropsLeftWhereTheyLie) {
    for (const auto& stage : stagecheck::StageScenes(kAssets)) {
        SCOPED_TRACE(stage);
        stagecheck::Solution untouched;
        untouched.stage = stage;
        const auto result = stagecheck::PlayStage(untouched, {});
        EXPECT_TRUE(result.error.empty()) << result.error;
        EXPECT_FALSE(result.Passed()) << stagecheck::FormatResult(result);
    }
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

TEST(StageCheck, ABrokenSolutionFileIsRejectedWithItsNameAndThePlace) {
    const fs::path dir = fs::temp_directory_path() / "yamakaze-stagecheck-test";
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

}  // namespace
