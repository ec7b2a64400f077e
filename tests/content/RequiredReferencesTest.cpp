// The shipped stage rig, fragment and stage menu mark what their code cannot do without: a stage or
// menu file that empties one of those references does not load, and says which one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace {

const fs::path kReferenceAssets = YAMAKAZE_ASSETS_DIR;

// An assets folder with the shipped prefabs and project settings and one scene file of the test's.
class RequiredReferences : public testing::Test {
protected:
    void SetUp() override {
        game::RegisterGameTypes();
        // The process id keeps test processes running at the same time out of each other's folder;
        // whatever an earlier process with the same id left there is removed first.
        dir = fs::temp_directory_path() / ("yamakaze-required-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        // Links save copying the shipped files. remove_all in TearDown deletes the links
        // themselves and does not follow them, so the real assets stay.
        fs::create_directory_symlink(kReferenceAssets / "prefabs", dir / "prefabs");
        fs::create_symlink(kReferenceAssets / "project.json", dir / "project.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Loads the scene file `text`; returns the load error, or "" when it loads.
    std::string Load(const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the database opens the folder. Each call overwrites the previous scene and builds a new
        // database.
        std::ofstream(dir / "scenes/test.json") << text;
        engine::AssetDatabase db(dir);
        try {
            // The folder holds a single scene file, so the front name is the one just written.
            db.BuildScene(db.SceneNames().front());
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "";
    }
    static std::string Stage(const std::string& object) {
        // The object becomes element 0 of the list, which is why the expected pointers for these
        // cases begin with /objects/0.
        return R"J({ "format": 1, "scene": "Test", "objects": [ )J" + object + " ] }";
    }
    static std::string ShippedMenu() {
        std::ifstream in(kReferenceAssets / "scenes/game_scene_menu.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Changes the first occurrence only. If the shipped menu no longer contains the wanted text,
    // the expectation fails here and names it, rather than leaving only a puzzling missing load
    // error later.
    static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }

    fs::path dir;
};

TEST_F(RequiredReferences, AStageOrMenuThatEmptiesOneDoesNotLoadAndNamesIt) {
    // The unmodified files must load first; otherwise an error below might not come from the
    // emptied reference.
    EXPECT_EQ(Load(Stage(R"J({ "prefab": "stage/rig" })J")), "");
    EXPECT_EQ(Load(Stage(R"J({ "prefab": "props/fragment" })J")), "");
    EXPECT_EQ(Load(ShippedMenu()), "");

    struct Case {
        std::string file;
        const char* pointer;
        const char* message;
    };
    const std::string menu = ShippedMenu();
    // The cases empty a reference in three ways: null, an empty list, and a key left out
    // altogether. In a JSON pointer a slash inside a key is written ~1, so the key
    // "Ball/BallControl.tenguWater" appears as Ball~1BallControl.tenguWater.
    const std::vector<Case> cases = {
        {Stage(
             R"J({ "prefab": "stage/rig", "set": { "Scripts(GameScene)/ConGameScene.ballPlayer": null } })J"),
         "/objects/0/set/Scripts(GameScene)~1ConGameScene.ballPlayer", "ConGameScene needs \"ballPlayer\""},
        {Stage(R"J({ "prefab": "stage/rig", "set": { "Scripts(GameScene)/ConGameScene.reveal": null } })J"),
         "/objects/0/set/Scripts(GameScene)~1ConGameScene.reveal", "ConGameScene needs \"reveal\""},
        {Stage(R"J({ "prefab": "stage/rig", "set": { "Ball/BallControl.tenguWater": null } })J"),
         "/objects/0/set/Ball~1BallControl.tenguWater", "BallControl needs \"tenguWater\""},
        {Stage(R"J({ "prefab": "props/fragment", "set": { "SettingDebris.debrisSprite": [] } })J"),
         "/objects/0/set/SettingDebris.debrisSprite", "SettingDebris needs \"debrisSprite\""},
        {Replaced(menu, R"J("scriptsObj": "Scripts Menu")J", R"J("scriptsObj": null)J"), "/scriptsObj",
         "EndAnim needs \"scriptsObj\""},
        {Replaced(menu, R"J("mainCamera": "Main Camera",)J", ""), "/mainCamera",
         "ConGameSceneMenu needs \"mainCamera\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        const std::string error = Load(c.file);
        // The colon after the pointer makes the match end there, so an error at a deeper or longer
        // path does not count.
        EXPECT_NE(error.find(std::string(c.pointer) + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
