/*
 * Checks how animator controllers and clips are read from JSON and tied to objects, and how
 * failures are worded. The tests write files into the fixture's folder and load them through an
 * AnimatorLibrary, directly or by way of an animator or a scene. Mistakes within a file throw a
 * LoadError naming the file and the JSON path. A controller that loads but does not fit its object
 * is reported in the world's errors for an animator added in code, and fails the load for a scene
 * file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;
using animtest::AnimFixture;

namespace {

class AnimatorLibraryTest : public AnimFixture {
protected:
    /// The message of the LoadError that loading `name` throws, or "" when it loads.
    std::string LoadErrorOf(const std::string& name) {
        // Only LoadError is caught, so another exception type escapes and fails the test instead
        // of passing for a load error. Reading the message this way also lets one call serve both
        // the loading and the failing cases.
        try {
            library.Load(name);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
};

// A controller that loads; each case below breaks one thing in it.
constexpr const char* kGood = R"J({ "format": 1,
    "parameters": { "Run": "trigger", "Turned": "bool" },
    "default": "Idle",
    "states": {
      "Idle": { "speed": 1, "clip": { "curves": [ { "property": "position", "keys": [[0, [0, 0]], [1, [1, 1]]] } ] },
                "transitions": [ { "to": "Run", "when": ["Run", "!Turned"] } ] },
      "Run": { "clip": "run" } },
    "any": [ { "to": "Idle", "when": ["Turned"], "self": false } ] })J";

// Changes the first occurrence only, so `from` must be long enough to hit the right place first:
// "to": "Idle" is found only under "any", while a bare "Idle" would already match the default.
std::string Replace(std::string text, const std::string& from, const std::string& to, bool required = true) {
    const auto at = text.find(from);
    if (required) {
        // A non-fatal check, since the ASSERT macros need a function that returns void. When it
        // fails the text goes back unchanged.
        EXPECT_NE(at, std::string::npos) << from;
    }
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The libraries of a process share what they read of a file that has long stayed as it is (each
// harness makes a library of its own); a file changed since, in its size or its time written, is
// read again by the next library.
TEST_F(AnimatorLibraryTest, ANewLibraryReadsAFileAgainOnceItHasChanged) {
    using namespace std::chrono_literals;
    // The write time is set back after Write, because writing stamps the file with the present
    // time. Only a file that has been left alone for a while is shared between libraries, so a
    // fresh stamp would bypass what is tested.
    const auto writeAged = [&](const std::string& name, const std::string& json, auto age) {
        Write(name, json);
        std::filesystem::last_write_time(dir / (name + ".json"),
                                         std::filesystem::file_time_type::clock::now() - age);
    };
    // The Run state of kGood names this clip, so the controller would not load without it.
    writeAged("clips/run", R"J({ "format": 1, "loop": true })J", 1h);
    // The rows build on each other through the one file "shared". Speed 2 has as many characters
    // as speed 1, so only the write time, 30 instead of 60 minutes back, gives that change away;
    // 3.5 makes the file two bytes longer.
    const struct {
        const char* what;
        const char* speed;
        std::chrono::minutes age;
        float expected;
    } cases[] = {
        {"first read", "\"speed\": 1", 60min, 1.0f},
        {"same size, another time written", "\"speed\": 2", 30min, 2.0f},
        {"another size", "\"speed\": 3.5", 60min, 3.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAged("shared", Replace(kGood, "\"speed\": 1", c.speed), c.age);
        // A library keeps what it has loaded, so each pass needs its own to get as far as asking
        // whether the file has changed.
        AnimatorLibrary fresh(dir);
        const AnimatorController& controller = fresh.Load("shared");
        EXPECT_EQ(controller.states[static_cast<std::size_t>(controller.FindState("Idle"))].speed,
                  c.expected);
    }
}

TEST_F(AnimatorLibraryTest, BrokenControllersAndClipsNameTheFileAndTheJsonPath) {
    Write("clips/run", R"J({ "format": 1, "loop": true, "events": [ { "time": 0.5, "method": "Ping" } ] })J");
    Write("good", kGood);
    // Proves the unbroken controller loads, so a failure below comes from the one replacement of
    // its case. It is fatal because the cases mean nothing otherwise.
    ASSERT_EQ(LoadErrorOf("good"), "");
    EXPECT_EQ(&library.Load("good"), &library.Load("good"));  // read once

    struct Case {
        const char* what;
        std::string controller;
        std::string clip;  // clips/run.json, when the case breaks the clip file
        bool inClip;       // the error is in the clip's file
        // A path within the file at fault, with list positions counted from 0. For a broken clip
        // file it starts at the root of that file, not at the state that uses the clip.
        const char* where;
        const char* message;
    };
    const std::string good = kGood;
    // In the first row "!Turned" is the second entry of the first transition's "when", hence
    // /transitions/0/when/1. In the row with keys out of order, the time 0.5 follows 1, so the
    // error points at /keys/1/0, the time of the second key.
    const Case cases[] = {
        {"unknown parameter", Replace(good, "\"!Turned\"", "\"Jump\""), "", false,
         "/states/Idle/transitions/0/when/1", "unknown parameter \"Jump\""},
        {"unknown target state", Replace(good, "\"to\": \"Idle\"", "\"to\": \"Nowhere\""), "", false,
         "/any/0/to", "unknown state \"Nowhere\""},
        {"unknown default state", Replace(good, "\"default\": \"Idle\"", "\"default\": \"Sleep\""), "", false,
         "/default", "unknown state \"Sleep\""},
        {"unknown property", Replace(good, "\"position\"", "\"SpriteRenderer.glow\""), "", false,
         "/states/Idle/clip/curves/0/property", "unknown property \"SpriteRenderer.glow\""},
        {"unknown key", Replace(good, "\"speed\"", "\"sped\""), "", false, "/states/Idle/sped",
         "unknown key \"sped\""},
        {"negative speed", Replace(good, "\"speed\": 1", "\"speed\": -1"), "", false, "/states/Idle/speed",
         "expected a number >= 0"},
        {"keys out of order", Replace(good, "[[0, [0, 0]], [1, [1, 1]]]", "[[1, [0, 0]], [0.5, [1, 1]]]"), "",
         false, "/states/Idle/clip/curves/0/keys/1/0", "keys must be in time order"},
        {"value of the wrong kind", Replace(good, "[1, [1, 1]]", "[1, true]"), "", false,
         "/states/Idle/clip/curves/0/keys/1/1", "expected [x, y] or [x, y, z]"},
        {"negated trigger", Replace(good, "\"!Turned\"", "\"!Run\""), "", false,
         "/states/Idle/transitions/0/when/1", "cannot be negated"},
        {"transition with nothing to wait for", Replace(good, "\"when\": [\"Turned\"], ", ""), "", false,
         "/any/0", "needs \"when\" conditions, an \"exitTime\""},
        {"bad parameter kind", Replace(good, "\"Run\": \"trigger\"", "\"Run\": \"float\""), "", false,
         "/parameters/Run", "expected \"trigger\", \"bool\", true or false"},
        {"missing format", Replace(good, "\"format\": 1,", ""), "", false, "/", "missing \"format\""},
        {"missing clip file", Replace(good, "\"clip\": \"run\"", "\"clip\": \"walk\""), "", false,
         "/states/Run/clip", "no animation clip named \"walk\""},
        {"broken clip file", good, R"J({ "format": 1, "events": [ { "time": 0.5, "metod": "Ping" } ] })J",
         true, "/events/0/metod", "unknown key \"metod\""},
        {"clip shorter than its events", good,
         R"J({ "format": 1, "length": 0.2, "events": [ { "time": 0.5, "method": "Ping" } ] })J", true,
         "/length", "has a key or event at 0.5 s"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets fresh names: the library keeps what it has read.
        const std::string name = "bad" + std::to_string(n);
        // The number goes up only here, after the controller's name has used it, so bad0 belongs
        // with run0, bad1 with run1 and so on.
        const std::string clip = "run" + std::to_string(n++);
        // A case without clip text gets a minimal valid clip, so a missing or broken clip cannot
        // hide the error the case is about.
        Write("clips/" + clip, c.clip.empty() ? R"J({ "format": 1 })J" : c.clip);
        // The replacement is optional: the missing clip case has already turned "run" into "walk"
        // and has nothing left to change.
        Write(name, Replace(c.controller, "\"clip\": \"run\"", "\"clip\": \"" + clip + "\"", false));
        const std::string error = LoadErrorOf(name);
        const std::string file = c.inClip ? "clips/" + clip + ".json" : name + ".json";
        // The colon and space after the path make the match exact at its end, so an error reported
        // deeper in the JSON does not pass. The first case expects "bad0.json:
        // /states/Idle/transitions/0/when/1: ".
        EXPECT_NE(error.find(file + ": " + c.where + ": "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // These two errors concern the name asked for and not the content of a file, so no JSON path
    // is expected. The second name would lead out of the library's folder.
    EXPECT_NE(LoadErrorOf("absent").find("no animator controller named \"absent\""), std::string::npos);
    EXPECT_NE(LoadErrorOf("../good").find("is not a path below"), std::string::npos);
}

TEST_F(AnimatorLibraryTest, BindingReportsMissingChildrenComponentsAndMethodsAndPlaysTheRest) {
    Write("fx", R"J({ "format": 1, "default": "Play", "states": { "Play": { "clip": { "length": 1,
        "curves": [ { "path": "Missing", "property": "position", "keys": [[0, [1, 1]]] },
                    { "property": "AnimTint.alpha", "keys": [[0, 0.5]] },
                    { "property": "rotation", "keys": [[0, 0], [1, 60]] } ],
        "events": [ { "time": 0, "method": "Nope" },
                    { "time": 0, "method": "FinishAnim" },
                    { "time": 0.5, "method": "FinishAnim", "arg": "half" } ] } } } })J");
    // Binding happens while the animator is added: the errors are checked below before a single
    // frame has run.
    Animator& fx = Animated("Fx", "fx");
    const std::vector<std::string> expected = {
        "/states/Play/clip/curves/0/path: no object \"Missing\" below \"Fx\"",
        "/states/Play/clip/curves/1/property: object \"Fx\" has no AnimTint to animate",
        "/states/Play/clip/events/0/method: no component on \"Fx\" has a method \"Nope\"",
        "/states/Play/clip/events/1/method: Listener.FinishAnim takes a string but the event gives no "
        "argument",
    };
    // Fatal, because the loop indexes the errors by the expected count. The order counts too:
    // curves come before events, each in file order.
    ASSERT_EQ(world.Errors().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(world.Errors()[i].find("fx.json: " + expected[i]), std::string::npos) << world.Errors()[i];
        EXPECT_NE(world.Errors()[i].find("animator on \"Fx\""), std::string::npos) << world.Errors()[i];
    }
    // 30 frames of 1/60 s make 0.5 s, halfway from 0 to 60 degrees, so the rotation is 30 and the
    // event at 0.5 s is heard in frame 30. The faulty curves and events are left out without
    // stopping these.
    Frames(30);
    EXPECT_NEAR(fx.GetObject().transform.LocalRotation(), 30, 1e-3f);
    EXPECT_EQ(Heard(fx), std::vector<std::string>{"half@30"});
}

TEST_F(AnimatorLibraryTest, SceneFileWhoseAnimatorDoesNotFitItsObjectFailsToLoad) {
    Write("seal", R"J({ "format": 1, "default": "Run", "states": { "Run": { "clip": {
        "curves": [ { "path": "Body", "property": "scale", "keys": [[0, 0.5], [1, 1]] } ],
        "events": [ { "time": 1, "method": "FinishAnim", "arg": "SealEnd" } ] } } } })J");
    const auto assets = dir / "assets";
    std::filesystem::create_directories(assets / "scenes");
    // Both scenes get the same Seal and differ only in its children. The clip animates "Body", so
    // the object fits its controller only when that child is there.
    const auto object = [](const std::string& children) {
        return R"J({ "name": "Seal", "components": [ { "type": "Listener" }, { "type": "Animator", "controller": "seal" } ],
                     "children": [ )J" +
               children + " ] }";
    };
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // database is made.
    std::ofstream(assets / "scenes/broken.json")
        << R"J({ "format": 1, "scene": "Broken", "objects": [ )J" + object("") + " ] }";
    std::ofstream(assets / "scenes/fine.json")
        << R"J({ "format": 1, "scene": "Fine", "objects": [ )J" + object(R"J({ "name": "Body" })J") + " ] }";
    AssetDatabase db(assets);
    world.SetSceneSource(&db);
    db.ReaderServices().Set<AnimatorLibrary>(&library);  // scene files are checked against it

    auto broken = world.LoadSceneAsync("Broken");
    auto fine = world.LoadSceneAsync("Fine");
    // Both loads have their outcome after one frame.
    Frames(1);
    EXPECT_NE(broken->Error().find("broken.json: /objects/0/components/1/controller: "), std::string::npos)
        << broken->Error();
    EXPECT_NE(broken->Error().find("no object \"Body\" below \"Seal\""), std::string::npos)
        << broken->Error();
    EXPECT_FALSE(world.IsSceneLoaded("Broken"));
    ASSERT_EQ(fine->Error(), "");
    // The first frame went to loading, so the clip's 60 frames end in frame 61. That is when the
    // event at 1 s is heard and the scale reaches its last key.
    Frames(60);
    Object* body = world.Find("Seal/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->transform.LocalScale().x, 1, 1e-4f);
    EXPECT_EQ(body->transform.LocalScale().z, 1);
    EXPECT_EQ(world.Find("Seal")->GetComponent<animtest::Listener>()->heard,
              std::vector<std::string>{"SealEnd@61"});
}

}  // namespace
