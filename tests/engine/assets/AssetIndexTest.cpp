// The asset index: scene names read from each file's top-level "scene", and one index per folder
// shared by the databases of a process for as long as the folder's files stay as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder of asset files and collects the error lines logged while it runs.
// Tests can then check how often a broken file is reported, as well as what the database lists.
class AssetIndexTest : public testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for the tests within one process. No two of them share a folder.
        dir = fs::temp_directory_path() /
              ("yamakaze-index-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process id can come round again, so a folder left by an earlier run may already stand
        // here. Its files would show up in the lists the tests compare exactly.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs/props");
        // The sink captures this fixture by pointer and must not outlive it. Only error lines are
        // kept, each copied into a string because the view need not last beyond the call.
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // The old sink points at this fixture, so it is replaced before the fixture goes away.
        Log::SetSink({});
        fs::remove_all(dir);
    }
    // Writes a file as if it had been there for a while (`age` before now), so an index may trust it.
    void Write(const std::string& rel, const std::string& text,
               std::chrono::seconds age = std::chrono::seconds(60)) {
        // Makes the parent folders on demand, so a test may delete "scenes" and then write into it
        // again.
        fs::create_directories((dir / rel).parent_path());
        // The stream is a temporary and closes at the end of this statement. The time set next
        // therefore stays, with no later flush to move it.
        std::ofstream(dir / rel, std::ios::binary) << text;
        fs::last_write_time(dir / rel, fs::file_time_type::clock::now() - age);
    }

    fs::path dir;
    std::vector<std::string> errors;
};

TEST_F(AssetIndexTest, SceneNamesComeFromTheTopLevelSceneKeyWhereverItStands) {
    // For a broken file, `name` serves twice: it is the stem the file is saved under and the name
    // the scene must be listed under.
    struct Case {
        const char* what;
        const char* text;
        const char* name;  // the name the scene is listed under
        bool error;        // the file is reported as broken
    };
    // The error cases give the file a stem that differs from any scene name in its text. "Huge"
    // stands in a file saved as huge.json, for example, and the list must show "huge", so a name
    // read from a rejected file cannot pass unnoticed.
    const Case cases[] = {
        {"name first", R"({ "scene": "Plain", "format": 1, "objects": [] })", "Plain", false},
        {"name after the objects, with nested scene keys",
         R"({ "format": 1, "objects": [ { "name": "A", "scene": "Inner", "children": [ { "scene": "Deeper" } ] } ],
              "scene": "Last" })",
         "Last", false},
        {"comments", "// a stage\n{ /* the name */ \"scene\": \"Commented\", \"objects\": [] }", "Commented",
         false},
        {"names in other languages", R"({ "scene": "第一章 1" })", "第一章 1", false},
        {"a name that is no string", R"({ "scene": 3 })", "number", true},
        {"a name that is an object", R"({ "scene": { "name": "Nested" } })", "object", true},
        {"no name", R"({ "format": 1, "objects": [] })", "noname", true},
        {"not an object", R"([ { "scene": "InArray" } ])", "array", true},
        {"cut short after its name", R"({ "format": 1, "scene": "Broken", )", "cut", true},
        {"a number past a double", R"({ "scene": "Huge", "objects": [ 1e999 ] })", "huge", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison below expects exactly one scene, so the file and the reports of the
        // previous case have to go first.
        fs::remove_all(dir / "scenes");
        errors.clear();
        // The file's stem is the name a broken file is listed under.
        const std::string stem = c.error ? c.name : "file";
        Write("scenes/" + stem + ".json", c.text);
        const AssetDatabase db(dir);
        ASSERT_EQ(db.SceneNames(), std::vector<std::string>{c.name});
        EXPECT_EQ(db.ScenePath(c.name), dir / "scenes" / (stem + ".json"));
        EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
        // The count check above does not stop the test when it fails, so an empty list must be
        // ruled out before its first entry is read.
        if (c.error && !errors.empty()) {
            EXPECT_NE(errors[0].find(stem + ".json"), std::string::npos) << errors[0];
        }
    }
}

// Asks for the index again with nothing changed, then after one change at a time. The broken scene
// file stays in the folder throughout, so sharing has to work with an unreadable file present.
TEST_F(AssetIndexTest, OneIndexServesAFolderWhileItsFilesStayAsTheyWere) {
    Write("project.json", R"({ "tags": ["Wind"], "layers": { "Props": 9 } })");
    Write("scenes/a.json", R"({ "scene": "A" })");
    Write("scenes/broken.json", R"({ "scene": )");
    Write("prefabs/props/wind.json", R"({ "format": 1, "object": { "name": "Wind" } })");
    const auto first = AssetIndex::Of(dir);
    EXPECT_EQ(AssetIndex::Of(dir), first) << "nothing changed: the same index";
    {
        // Drops whatever the calls above logged. The one error counted below then comes from
        // opening the database, even though the index for this folder already exists.
        errors.clear();
        const AssetDatabase db(dir);
        EXPECT_TRUE(db.HasScene("A"));
        EXPECT_TRUE(db.IsTag("Wind"));
        EXPECT_EQ(db.LayerNamed("Props"), 9);
        EXPECT_EQ(db.PrefabNames(), std::vector<std::string>{"props/wind"});
        EXPECT_EQ(errors.size(), 1u) << "every database tells of the broken file";
    }

    // Each change is seen by the next database: a file's text (same size, another time), a new
    // file, a file gone, a change to project.json.
    struct Change {
        // One edit to the folder, with the check that a database opened after it must pass.
        const char* what;
        std::function<void()> make;
        std::function<void(const AssetDatabase&)> check;
    };
    // The order matters, because edits add up: c.json is written by the second and removed by the
    // third, and the count of two prefabs is wind plus the new kite. In the first edit "A" and "B"
    // give texts of equal length, so only the file time moves, from 60 to 50 seconds before the
    // write.
    const Change changes[] = {
        {"a renamed scene of the same size",
         [&] { Write("scenes/a.json", R"({ "scene": "B" })", std::chrono::seconds(50)); },
         [](const AssetDatabase& db) {
             EXPECT_FALSE(db.HasScene("A"));
             EXPECT_TRUE(db.HasScene("B"));
         }},
        {"a new scene file", [&] { Write("scenes/c.json", R"({ "scene": "C" })"); },
         [](const AssetDatabase& db) { EXPECT_TRUE(db.HasScene("C")); }},
        {"a scene file gone", [&] { fs::remove(dir / "scenes/c.json"); },
         [](const AssetDatabase& db) { EXPECT_FALSE(db.HasScene("C")); }},
        {"a new prefab", [&] { Write("prefabs/props/kite.json", R"({ "format": 1, "object": {} })"); },
         [](const AssetDatabase& db) { EXPECT_EQ(db.PrefabNames().size(), 2u); }},
        {"another tag", [&] { Write("project.json", R"({ "tags": ["Kite"], "layers": { "Props": 9 } })"); },
         [](const AssetDatabase& db) {
             EXPECT_TRUE(db.IsTag("Kite"));
             EXPECT_FALSE(db.IsTag("Wind"));
         }},
    };
    // Each round is compared with the index of the round before, so every single edit must lead to
    // a new one, not just the first.
    auto last = first;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        const auto now = AssetIndex::Of(dir);
        EXPECT_NE(now, last);
        // The same check runs on a database made from the index in hand and on one that looks the
        // folder up itself; both must see the edit.
        c.check(AssetDatabase(now));
        c.check(AssetDatabase(dir));
        last = now;
    }
}

TEST_F(AssetIndexTest, AFolderJustWrittenIsReadAgainEachTime) {
    // Written now: a rewrite within the same tick of the file clock would keep size and time.
    Write("scenes/a.json", R"({ "scene": "A" })", std::chrono::seconds(0));
    const auto first = AssetIndex::Of(dir);
    Write("scenes/a.json", R"({ "scene": "B" })", std::chrono::seconds(0));
    // Both texts have the same length and the recorded time is put back, so size and time match
    // the first index exactly. Only reading the file again can turn up "B". The first stamp is
    // used because a.json is the one file this test writes.
    fs::last_write_time(dir / "scenes/a.json", first->stamps.front().written);  // the same time, even
    const AssetDatabase db(dir);
    EXPECT_TRUE(db.HasScene("B"));
    EXPECT_FALSE(db.HasScene("A"));
}

TEST_F(AssetIndexTest, ScenesAndPrefabsAreBuiltFromTheirFilesAsTheyAreNow) {
    // Each step rewrites the files with other text (at another time, or now), and the next
    // database builds what they say now, also for a file once read in full.
    struct Step {
        const char* what;
        const char* inner;  // the prefab's object name
        const char* outer;  // the scene's own object name
        std::chrono::seconds age;
    };
    // All the names are four letters long, so file sizes never change between steps. The first two
    // steps differ in time, while the last two are both written at age zero.
    const Step steps[] = {{"settled files", "Kite", "Wind", std::chrono::seconds(60)},
                          {"both rewritten", "Hawk", "Gale", std::chrono::seconds(50)},
                          {"rewritten just now", "Crow", "Gust", std::chrono::seconds(0)},
                          {"and again", "Wren", "Calm", std::chrono::seconds(0)}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Write("prefabs/props/p.json",
              std::string(R"({ "format": 1, "object": { "name": ")") + step.inner + R"(" } })", step.age);
        Write(
            "scenes/a.json",
            std::string(R"({ "format": 1, "scene": "A", "objects": [ { "prefab": "props/p" }, { "name": ")") +
                step.outer + R"(" } ] })",
            step.age);
        AssetDatabase db(dir);
        const auto scene = db.BuildScene("A");
        // The instance sets no name of its own, so it is found under the name in the prefab file.
        // This shows that the prefab was read anew along with the scene.
        EXPECT_NE(scene->FindPath(step.inner), nullptr);
        EXPECT_NE(scene->FindPath(step.outer), nullptr);
    }
    // A file broken after it was read well is an error again, each time it is asked for.
    Write("scenes/a.json", R"({ "format": 1, "scene": "A", "objects": [ { "name": )",
          std::chrono::seconds(40));
    // The second round shows that a failed read leaves nothing behind that would let a later
    // database succeed. The scene is asked for as "a", the file's stem, since a broken file is
    // listed under that.
    for (int i = 0; i < 2; ++i) {
        AssetDatabase db(dir);
        EXPECT_THROW(db.BuildScene("a"), LoadError);
    }
}

// The two prefabs contain each other, so the search has to end on a cycle.
TEST_F(AssetIndexTest, TheStringsASceneNamesComeFromItsFileAndItsPrefabsButNotFromInactiveObjects) {
    Write("prefabs/props/wind.json", R"({ "format": 1, "object": { "name": "Wind",
        "components": [ { "type": "SpriteRenderer", "sprite": "wind_a" } ],
        "children": [ { "prefab": "props/leaf" }, { "name": "Off", "active": false,
                        "components": [ { "type": "SpriteRenderer", "sprite": "wind_hidden" } ] } ] } })");
    Write("prefabs/props/leaf.json", R"({ "format": 1, "object": { "name": "Leaf",
        "components": [ { "type": "SpriteRenderer", "sprite": "leaf" } ], "children": [ { "prefab": "props/wind" } ] } })");
    Write("scenes/a.json", R"({ "format": 1, "scene": "A", "objects": [
        { "prefab": "props/wind", "set": { "SpriteRenderer.sprite": "wind_b" } },
        { "name": "Backdrop", "components": [ { "type": "SpriteRenderer", "sprite": "sky" } ],
          "children": [ { "name": "Hidden", "active": false, "children": [ { "name": "deeper" } ] } ] } ] })");
    AssetDatabase db(dir);
    // Values are collected, not keys: "SpriteRenderer" comes from a component's type, while
    // "SpriteRenderer.sprite" is absent. Both "wind_a" from the prefab and "wind_b" from the
    // override are listed. "Off", "Hidden" and all below them are left out, including "deeper",
    // which is not marked inactive itself.
    const std::set<std::string> expected{"Backdrop",   "SpriteRenderer", "Wind", "Leaf",   "leaf",
                                         "props/leaf", "props/wind",     "sky",  "wind_a", "wind_b"};
    EXPECT_EQ(db.StringsIn("A"), expected) << "a prefab that contains itself is read once";
    // An unknown scene gives an empty set and no exception, unlike BuildScene on a broken file.
    EXPECT_TRUE(db.StringsIn("No Such Scene").empty());
    Write("scenes/a.json", R"({ "format": 1, "scene": "A", "objects": [ )", std::chrono::seconds(30));
    EXPECT_TRUE(AssetDatabase(dir).StringsIn("a").empty()) << "a broken file names nothing";
}

TEST_F(AssetIndexTest, AMissingFolderOrABrokenProjectIsAnErrorEachTime) {
    EXPECT_THROW(AssetDatabase(dir / "nowhere"), LoadError);
    Write("project.json", R"({ "tags": 5 })");
    // Opened twice, because the first failure must not be remembered as a usable index.
    for (int i = 0; i < 2; ++i) {
        try {
            AssetDatabase db(dir);
            // Reached only if the constructor returned, which would mean the bad "tags" value was
            // accepted.
            ADD_FAILURE() << "a broken project.json was read";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("project.json"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
