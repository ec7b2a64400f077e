// The stage linter holds every shipped stage to the stage rules, and each rule catches a small
// broken stage of its own; the thunder-out hole proof plays a stage until every out-hole is used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/content/StageParams.h"
#include "tools/stagecheck/Lint.h"
#include "tools/stagecheck/StageCheck.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLintAssets = YAMAKAZE_ASSETS_DIR;

// One test per stage, so that ctest lints the stages side by side.
class EveryStageLint : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryStageLint, KeepsTheStageRules) {
    for (const auto& finding : stagecheck::LintStage(GetParam(), kLintAssets))
        ADD_FAILURE() << stagecheck::FormatFinding(finding);
}

INSTANTIATE_TEST_SUITE_P(StageLint, EveryStageLint, stagetests::EveryStageScene(), stagetests::StageTestName);

// A small stage that keeps every rule: the Tengu high on the left drops the ball straight into a
// thunder-in hole, whose two out-holes both lie above the fragment and the goal; two movable
// winds stand apart, off the ball's path. Cases below break it one rule at a time.
constexpr const char* kCleanStage = R"({ "format": 1, "scene": "Chapter 02 2", "objects": [
  { "prefab": "stage/rig", "name": "Stage", "set": {
      "Scripts(GameScene)/ConGameScene.LevelName": "Chapter 02 2",
      "Tengu/Transform.position": [-3.0, 6.0], "Ball/Transform.position": [-3.0, 4.0],
      "Goal/Transform.position": [1.0, -6.0], "Reveal/Transform.position": [1.0, -6.0],
      "Reveal/Sun/Transform.position": [-5.5, 6.0], "Reveal/Moon/Transform.position": [3.5, 2.0] } },
  { "prefab": "props/wind", "name": "Wind A", "position": [-3.0, -5.0],
    "set": { "DragControl.dragEnabled": true } },
  { "prefab": "props/wind", "name": "Wind B", "position": [-1.0, -7.5],
    "set": { "DragControl.dragEnabled": true } },
  { "prefab": "props/thunder_in", "name": "In", "position": [-3.0, 4.0] },
  { "prefab": "props/thunder_out", "name": "Out 0", "position": [1.0, 2.0],
    "set": { "SettingMineOut.ForceValue": 0 } },
  { "prefab": "props/thunder_out", "name": "Out 1", "position": [1.0, 5.0],
    "set": { "SettingMineOut.ForceValue": 0, "SettingMineOut.BundleId": 1 } },
  { "prefab": "props/fragment", "name": "碎片", "position": [1.0, -2.0] } ] })";

constexpr const char* kCleanSolution =
    R"({ "format": 1, "stage": "Chapter 02 2", "timeLimit": 10, "props": [ { "name": "Wind A", "position": [-3.5, -3.0] } ] })";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// An assets folder of the shipped ones with a stages folder of the test's own.
class StageFixture : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("yamakaze-stagelint-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "stages");
        for (const auto& entry : fs::directory_iterator(kLintAssets)) {
            if (entry.path().filename() == "stages") continue;
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
            else
                fs::create_symlink(entry.path(), dir / entry.path().filename());
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes a stage (and its solution, unless empty) under `stem`; returns the stage file.
    fs::path Write(const std::string& stem, const std::string& stage, const std::string& solution) {
        for (const auto& entry : fs::directory_iterator(dir / "stages")) fs::remove(entry.path());
        std::ofstream(dir / "stages" / (stem + ".json")) << stage;
        if (!solution.empty()) std::ofstream(dir / "stages" / (stem + ".solution.jsonc")) << solution;
        return dir / "stages" / (stem + ".json");
    }

    fs::path dir;
};

TEST_F(StageFixture, ACleanStageHasNoFinding) {
    Write("chapter02_2", kCleanStage, kCleanSolution);
    for (const auto& finding : stagecheck::LintStage("Chapter 02 2", dir))
        ADD_FAILURE() << stagecheck::FormatFinding(finding);
}

TEST_F(StageFixture, EachRuleNamesTheFileTheObjectAndTheRule) {
    const std::string stage = "Chapter 02 2";
    const struct Case {
        const char* rule;
        const char* object;  // the object path the finding names; "" for the stage as a whole
        const char* from;    // the change to the clean stage
        const char* to;
        const char* stem = "chapter02_2";
        const char* scene = "Chapter 02 2";  // the scene name, written everywhere the stage names itself
        const char* solution = kCleanSolution;
    } cases[] = {
        {"names", "", "", "", "chapter02_3"},
        {"names", "Stage/Scripts(GameScene)", R"(LevelName": "Chapter 02 2")",
         R"(LevelName": "Chapter 02 4")"},
        {"rig", "Stage/Clound", R"("Tengu/Transform.position")",
         R"("Scripts(GameScene)/ConGameScene.reinforcements": "Stage/Clound", "Tengu/Transform.position")"},
        {"tags", "Rock", R"({ "prefab": "props/fragment")",
         R"({ "name": "Rock", "tag": "Player" }, { "prefab": "props/fragment")"},
        {"tags", "Rock", R"({ "prefab": "props/fragment")",
         R"({ "name": "Rock", "tag": "道具 石" }, { "prefab": "props/fragment")"},
        {"thunder", "Out 1", R"("SettingMineOut.BundleId": 1)", R"("SettingMineOut.BundleId": 2)"},
        {"thunder", "Out 1", R"("SettingMineOut.BundleId": 1)", R"("SettingMineOut.BundleId": 0)"},
        {"thunder", "In", R"("name": "In", "position": [-3.0, 4.0])",
         R"("name": "In", "position": [-3.0, 4.0], "set": { "SettingMineIn.BindId": 3 })"},
        {"thunder", "Out 0", R"("name": "In", "position": [-3.0, 4.0])",
         R"("name": "In", "position": [-3.0, 4.0], "set": { "SettingMineIn.BindId": 3 })"},
        {"thunder", "Out 1", R"("SettingMineOut.BundleId": 1)",
         R"("SettingMineOut.BundleId": 1, "SettingMineOut.BindId": 11)"},
        {"fragment-count", "", R"("name": "碎片", "position": [1.0, -2.0] })",
         R"J("name": "碎片", "position": [1.0, -2.0] }, { "prefab": "props/fragment", "name": "碎片 (2)", "position": [-4.0, 0.0] })J"},
        {"fragment-picture", "碎片", R"("name": "碎片", "position": [1.0, -2.0])",
         R"("name": "碎片", "position": [1.0, -2.0], "set": { "SettingDebris.debrisSprite": ["碎片01", "碎片02"] })"},
        {"fragment-picture", "碎片", R"("name": "碎片", "position": [1.0, -2.0])",
         R"("name": "碎片", "position": [1.0, -2.0], "set": { "SettingDebris.debrisSprite": ["碎片01", "碎片02", "碎片03", "碎片04", "碎片05", "碎片06", null] })"},
        {"tutorial", "Teaching教學物件", R"({ "prefab": "props/fragment")",
         R"({ "name": "Teaching教學物件", "children": [ { "name": "S1" } ] }, { "prefab": "props/fragment")"},
        {"tutorial", "", "", "", "chapter02_1", "Chapter 02 1",
         R"({ "format": 1, "stage": "Chapter 02 1", "props": [] })"},
        {"tutorial", "Teaching教學物件", R"({ "prefab": "props/fragment")",
         R"({ "name": "Teaching教學物件", "children": [ { "name": "S2" } ] }, { "prefab": "props/fragment")",
         "chapter02_1", "Chapter 02 1", R"({ "format": 1, "stage": "Chapter 02 1", "props": [] })"},
        {"on-screen", "Wind B", R"("position": [-1.0, -7.5])", R"("position": [-1.0, -9.5])"},
        {"on-screen", "Out 1", R"("position": [1.0, 5.0])", R"("position": [5.4, 5.0])"},
        {"on-screen", "Stage/Tengu", R"("Tengu/Transform.position": [-3.0, 6.0])",
         R"("Tengu/Transform.position": [-5.2, 6.0])"},
        {"touch-target", "Wind B", R"("name": "Wind B", "position": [-1.0, -7.5])",
         R"("name": "Wind B", "position": [-1.0, -7.5], "scale": [0.21, 0.21])"},
        {"prop-overlap", "Wind A", R"("position": [-1.0, -7.5])", R"("position": [-2.0, -6.0])"},
        {"solution", "", "", "", "chapter02_2", "Chapter 02 2", ""},
        {"solution", "", "", "", "chapter02_2", "Chapter 02 2",
         R"({ "format": 1, "stage": "Chapter 02 2", "props": [ { "name": "Wind C", "position": [0, 0] } ] })"},
        {"solution", "In", "", "", "chapter02_2", "Chapter 02 2",
         R"({ "format": 1, "stage": "Chapter 02 2", "props": [ { "name": "In", "position": [0, 0] } ] })"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(std::any_of(stagecheck::kLintRules.begin(), stagecheck::kLintRules.end(),
                                [&](const stagecheck::LintRule& r) { return std::string(r.name) == c.rule; }))
            << c.rule;
        const std::string text = ReplacedAll(Replaced(kCleanStage, c.from, c.to), "\"" + stage + "\"",
                                             "\"" + std::string(c.scene) + "\"");
        SCOPED_TRACE(std::string(c.rule) + " " + c.to + " " + c.stem);
        const fs::path file = Write(c.stem, text, c.solution);
        const auto findings = stagecheck::LintStage(c.scene, dir);
        std::string all;
        for (const auto& f : findings) all += stagecheck::FormatFinding(f) + "\n";
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const stagecheck::Finding& f) {
            const std::string line = stagecheck::FormatFinding(f);
            return f.rule == c.rule && f.object == c.object && f.file == file.string() &&
                   line.find(file.string()) != std::string::npos &&
                   line.find("[" + std::string(c.rule) + "]") != std::string::npos;
        })) << all;
        // Each broken stage breaks only the rule it was made for.
        for (const auto& f : findings) EXPECT_EQ(f.rule, c.rule) << stagecheck::FormatFinding(f);
    }
}

// The ball comes out of one of the group's two out-holes at random; the proof plays further seeds
// until both were used, and says which was never reached when the bound is too small.
TEST_F(StageFixture, TheOutHoleProofPlaysUntilEveryOutHoleOfTheGroupIsUsed) {
    const stagecheck::Solution none{"Chapter 02 2", {}, 10};
    stagecheck::CheckOptions options;
    options.assets = dir;
    Write("chapter02_2", kCleanStage, kCleanSolution);

    const auto holes = stagecheck::ThunderOutHoles("Chapter 02 2", options);
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_TRUE(stagecheck::HasOutHoleChoice(holes));

    const auto proof = stagecheck::ProveOutHoles(none, options, 12);
    EXPECT_TRUE(proof.Passed()) << stagecheck::FormatProof(proof);
    EXPECT_GT(proof.runs.size(), 1u);
    EXPECT_LE(proof.runs.size(), 12u);
    for (const auto& run : proof.runs) {
        ASSERT_EQ(run.thunderExits.size(), 1u) << stagecheck::FormatResult(run);
        EXPECT_EQ(run.thunderExits.front().group, 0);
    }
    // Every seed after the first was needed: the last run is the first to use its out-hole.
    const auto last = proof.runs.back().thunderExits.front();
    for (std::size_t i = 0; i + 1 < proof.runs.size(); ++i)
        EXPECT_NE(proof.runs[i].thunderExits.front(), last);

    // One run cannot use both.
    const auto once = stagecheck::ProveOutHoles(none, options, 1);
    ASSERT_EQ(once.unreached.size(), 1u);
    EXPECT_FALSE(once.Passed());
    EXPECT_NE(once.unreached.front(), once.runs.front().thunderExits.front());
    EXPECT_NE(stagecheck::FormatProof(once).find("\"" + once.unreached.front().name + "\" (group 0, number"),
              std::string::npos)
        << stagecheck::FormatProof(once);

    // An out-hole that drops the ball past the goal: the run that uses it fails the proof.
    Write("chapter02_2", Replaced(kCleanStage, R"("position": [1.0, 5.0])", R"("position": [4.0, 5.0])"),
          kCleanSolution);
    const auto broken = stagecheck::ProveOutHoles(none, options, 12);
    EXPECT_FALSE(broken.Passed());
    EXPECT_TRUE(broken.unreached.empty()) << stagecheck::FormatProof(broken);
    bool failedThere = false;
    for (const auto& run : broken.runs) {
        const bool there = !run.thunderExits.empty() && run.thunderExits.front().name == "Out 1";
        EXPECT_EQ(run.Passed(), !there) << stagecheck::FormatResult(run);
        failedThere = failedThere || (there && !run.Passed());
    }
    EXPECT_TRUE(failedThere) << stagecheck::FormatProof(broken);
}

}  // namespace
