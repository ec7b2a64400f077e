/*
 * Checks when a store receives its defaults, when its progress is kept and when it is wiped, and
 * that a wipe waits for a backup. The fixture tests prepare the store by hand or through
 * SaveDefaults, run a CellFun entry point on the harness's world and read the outcome back from
 * the same store, which has been handed its keys in SetUp beforehand. CellLib's scene-change
 * fields are static and outlive a test, so switchScene is cleared again where a settings reset may
 * have set it. The last test needs no world: it pins name parsing and fixed tables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/prefs/SaveStore.h"
#include "game/GameTypes.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"

using namespace game;

namespace {

class SaveDataTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        store().ReceiveKeys({"test"});
    }
    engine::SaveStore& store() { return *game.GetWorld().Service<engine::SaveStore>(); }
    // The ads value is a parameter because a reset carries it over while the values above go back:
    // a fresh install expects "true", a reset after "false" was stored expects "false".
    void ExpectDefaults(const char* adsSwitch) {
        EXPECT_EQ(store().GetString(save::kVersion), "Version 1.1.5 tw");
        EXPECT_EQ(store().GetString(save::kLanguage), "ChineseTraditional");
        EXPECT_EQ(store().GetInt(save::kSaveStage), 0);
        EXPECT_EQ(store().GetIntArray(save::kSaveStory), std::vector<int>(60, 0));
        EXPECT_EQ(store().GetVector3(save::kMenuTargetPos), (engine::Vec3{0, 0, 0}));
        EXPECT_EQ(store().GetVector3(save::kMenuStoryTargetPos), (engine::Vec3{0, 0, 15}));
        for (const char* key : save::kTrueByDefault) EXPECT_TRUE(store().GetBool(key)) << key;
        EXPECT_FALSE(store().GetBool(save::kTeachingGame13));
        EXPECT_EQ(store().GetString(save::kAdsSwitch), adsSwitch);
    }
    engine::Harness game;
};

TEST_F(SaveDataTest, AFreshInstallGetsEveryDefault) {
    CellFun::SaveDefaults(game.GetWorld());
    ExpectDefaults("true");
}

TEST_F(SaveDataTest, AStoreWithAVersionButNoAdsSwitchKeepsItsProgress) {
    // The version record is what lets SaveDefaults keep stage 17; without one, the same call puts
    // the stage back to 0, as a later test shows.
    store().SetString(save::kVersion, "Version 1.0.0 tw");
    store().SetInt(save::kSaveStage, 17);
    CellFun::SaveDefaults(game.GetWorld());
    EXPECT_EQ(store().GetInt(save::kSaveStage), 17);
    EXPECT_EQ(store().GetString(save::kAdsSwitch), "true");
    EXPECT_EQ(store().GetString(save::kVersion), CellLib::version) << "the label follows the running build";
}

TEST_F(SaveDataTest, BothResetsRestoreTheDefaultsButKeepTheAdsSetting) {
    // The second round starts from the store the first one left, so the values are moved away from
    // their defaults again before the developer reset is tried.
    for (const auto reset : {&CellFun::ResetFromSettings, &CellFun::ResetFromDeveloper}) {
        CellFun::SaveDefaults(game.GetWorld());
        store().SetString(save::kAdsSwitch, "false");
        store().SetInt(save::kSaveStage, 33);
        store().SetBool(save::kMusic, false);
        store().SetString(save::kLanguage, "English");
        // Cleared in each round because the settings reset sets it. The developer reset runs last,
        // so the check after the loop speaks of that one alone.
        CellLib::switchScene = false;
        reset(game.GetWorld());
        ExpectDefaults("false");
    }
    EXPECT_FALSE(CellLib::switchScene) << "the developer reset changes no scene";
}

TEST_F(SaveDataTest, AResetKeepsABackupFirstAndAFailedBackupStopsTheWipe) {
    CellFun::SaveDefaults(game.GetWorld());
    store().SetInt(save::kSaveStage, 33);
    CellFun::ResetFromDeveloper(game.GetWorld());
    EXPECT_EQ(store().GetInt(save::kSaveStage), 0);
    EXPECT_TRUE(std::filesystem::exists(game.DataDir() / "backups" / "device-1.sqlite"));

    // No backup can be made (its folder's name is taken by a file): nothing is wiped.
    store().SetInt(save::kSaveStage, 41);
    // The reset above made a real folder here, which has to go before a plain file can take its
    // name.
    std::filesystem::remove_all(game.DataDir() / "backups");
    std::ofstream(game.DataDir() / "backups") << "not a folder";
    engine::ExpectedLogError cannotCopy("cannot back up");
    engine::ExpectedLogError notReset("not reset");
    for (const auto reset : {&CellFun::ResetFromSettings, &CellFun::ResetFromDeveloper}) {
        reset(game.GetWorld());
        EXPECT_EQ(store().GetInt(save::kSaveStage), 41) << "the progress stays";
    }
    // One line from each of the two resets.
    EXPECT_EQ(notReset.Count(), 2);
    CellLib::switchScene = false;
}

TEST_F(SaveDataTest, RecordsWithoutAVersionAreBackedUpBeforeTheDefaults) {
    store().SetInt(save::kSaveStage, 27);  // progress of a store whose "version" record is gone
    CellFun::SaveDefaults(game.GetWorld());
    EXPECT_EQ(store().GetInt(save::kSaveStage), 0);
    const auto backup = game.DataDir() / "backups" / "device-1.sqlite";
    ASSERT_TRUE(std::filesystem::exists(backup));
    // Opened as a bare device store with no keys handed over, so the check is that the record is
    // present, not that it reads 27.
    engine::DeviceStore copy(backup);
    EXPECT_TRUE(copy.Get(save::kSaveStage).has_value()) << "the old progress is in the backup";

    // No backup can be made: the records stay where they are.
    store().DeleteAll();
    // DeleteAll also removed the version record that SaveDefaults had written, so this is once
    // more progress without a version.
    store().SetInt(save::kSaveStage, 31);
    std::filesystem::remove_all(game.DataDir() / "backups");
    std::ofstream(game.DataDir() / "backups") << "not a folder";
    engine::ExpectedLogError cannotCopy("cannot back up");
    engine::ExpectedLogError leftInPlace("left in place");
    CellFun::SaveDefaults(game.GetWorld());
    EXPECT_EQ(store().GetInt(save::kSaveStage), 31);
    EXPECT_EQ(leftInPlace.Count(), 1);
}

TEST_F(SaveDataTest, TheSettingsResetGoesBackToTheTitle) {
    CellFun::SaveDefaults(game.GetWorld());
    CellFun::ResetFromSettings(game.GetWorld());
    EXPECT_TRUE(CellLib::switchScene);
    EXPECT_EQ(CellLib::loadSceneName_A, "1 Logo");
    EXPECT_EQ(CellLib::unLoadSceneName_A, "2 Menu");
    EXPECT_EQ(CellLib::loadSceneName_B, "");
    CellLib::switchScene = false;
}

TEST(CellLibTest, LocationsTitlesAndFragmentTables) {
    EXPECT_EQ(CellLib::ChapterOf("Chapter 12 5"), 12);
    EXPECT_EQ(CellLib::StageOf("Chapter 12 5"), 5);
    // Five stages to a chapter give (2 - 1) * 5 + 3 = 8.
    EXPECT_EQ(CellLib::StageNumber("Chapter 02 3"), 8);
    EXPECT_EQ(CellLib::StageNumber("Chapter 03"), 0) << "a backdrop is not a stage";
    EXPECT_EQ(CellLib::ChapterOf("Chapter 03"), 3);
    EXPECT_EQ(CellLib::StageNumber("2 Menu"), 0);
    EXPECT_EQ(CellLib::debrisQuantity[6][3], 1);
    EXPECT_EQ(CellLib::debrisQuantity[6][4], 2);
    int total = 0;
    for (const auto& row : CellLib::debrisQuantity)
        for (int n : row) total += n;
    // The sum watches the entries that the two checks above do not pin.
    EXPECT_EQ(total, 95);
    EXPECT_EQ(CellLib::stageTitle[0], "寒\n\n山");
    EXPECT_EQ(CellLib::stageTitle[1], "雷\n鳴          闇\n淵");
    EXPECT_EQ(CellLib::stageContent[0], "訊                息\n\n傳           播           者");
    EXPECT_EQ(CellLib::stageContent[11], "九                霄\n\n神           凌           州");
    const auto v = CellFun::Vector2FromAngle(90);
    // Compared with a tolerance because the cosine of a right angle does not come out as exactly 0
    // in floating point.
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 1, 1e-6);
}

}  // namespace
