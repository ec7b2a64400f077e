// Broken data files of every kind the game reads: each fault is a load error (or, for the optional
// files, a logged line) that names the file and the JSON path, quotes little of the value, and
// never takes the program down.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimatorLibrary.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/Settings.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reserving the whole length first keeps the 100,000-fold repeats below from regrowing the string
// again and again. An n of 0 gives an empty string; n must not be negative, since the cast to
// size_t would make reserve ask for a huge size.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// An object with `generations` levels of children below it.
std::string NestedChildren(int generations) {
    // Each generation adds an object and an array, so two levels of JSON nesting: 3,000
    // generations are 6,000 levels, far past the 256-level limit of the parser. With
    // kMaxChildDepth + 10, or 74 generations, the text stays near 150 levels, so it parses and
    // meets the object limit instead.
    return Repeat(R"({"name": "o", "children": [)", generations) + R"({"name": "leaf"})" +
           Repeat("]}", generations);
}

// NestedArray(2) gives "[[]]". The depth must be at least 1, since 0 gives an empty string, which
// is not JSON.
std::string NestedArray(int depth) {
    return Repeat("[", depth) + Repeat("]", depth);
}

// LongArray(3) gives "[0, 0, 0]". The first 0 is written before the loop, so a count below 1 still
// gives one element.
std::string LongArray(int count) {
    std::string out = "[0";
    for (int i = 1; i < count; ++i) out += ", 0";
    return out + "]";
}

// The object's text is spliced in unparsed, so that numbers like 1e309 reach the loader as
// written. It is the sole object in the list, which is why the paths expected from these scenes
// start with /objects/0.
std::string Scene(const std::string& object) {
    return R"({ "format": 1, "scene": "test", "objects": [ )" + object + " ] }";
}

// Every error and warning logged while it lives.
class LogCapture {
public:
    // The sink keeps a pointer to this object, so a capture must stay where it was built and must
    // not be copied: the copy's destructor would take the sink away too early.
    LogCapture() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            // Info lines are dropped so that a clean load leaves nothing behind, which the loaders
            // below report as "no error". The line is copied because a string_view does not own
            // its text.
            if (level != LogLevel::Info) lines.emplace_back(line);
        });
    }
    // The destructor's body runs before the members go, so the sink is gone before the vector it
    // writes to.
    ~LogCapture() { Log::SetSink({}); }
    std::string All() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
    std::vector<std::string> lines;
};

// Gives each test a folder of its own under the temporary directory. The process id in the name
// keeps test processes that run side by side apart. SetUp only clears the folder; a test creates
// what it needs, through Write or by hand.
class DataFileFaults : public testing::Test {
protected:
    void SetUp() override {
        // Runs before each test of the fixture, so registering must bear being repeated within one
        // process.
        RegisterEngineTypes();
        dir = fs::temp_directory_path() / ("yamakaze-faults-" + std::to_string(::getpid()));
        // A run that died may have left a folder under a process id that is now used again.
        // Removing a folder that does not exist is no error.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // An ofstream does not create folders, so the parents are made first. The temporary stream
    // closes at the end of its statement, so the text is on disk before a loader opens the file.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << text;
    }

    fs::path dir;
};

// Ties a reader of the engine to the file it reads, so that one loop can run the cases of all
// readers alike and compare plain strings, whether the reader throws its error or logs it.
struct Kind {
    const char* name;
    const char* file;  // where the case's text goes, under the folder
    // Loads it; returns the error (thrown or logged) or "" when it loaded.
    std::function<std::string(const fs::path& dir)> load;
};

// Turns a LoadError into its text, and a normal return into "". Another type of exception passes
// through and fails the test, so an error of the JSON library that escapes a reader untranslated
// does not count as a proper load error.
std::string Thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

// Returns the thrown error alone; what gets logged while indexing is captured just to keep it out
// of the test's output.
const Kind kScene{"scene", "scenes/test.json", [](const fs::path& dir) {
                      std::string error;
                      // Indexing the folder never fails over one broken scene: nobody may play it.
                      LogCapture log;
                      // Built outside Thrown: a LoadError raised by indexing would escape and fail
                      // the test instead of passing for the expected one.
                      AssetDatabase db(dir);
                      error = Thrown([&] { db.BuildScene("test"); });
                      return error;
                  }};
// The case's text is the prefab, so a sound scene that instances it is written here, into a scenes
// folder that must already exist. Building that scene is what brings the prefab's error out, and
// the error has to name p.json rather than test.json.
const Kind kPrefab{"prefab", "prefabs/p.json", [](const fs::path& dir) {
                       std::ofstream(dir / "scenes/test.json") << Scene(R"({ "prefab": "p" })");
                       LogCapture log;
                       AssetDatabase db(dir);
                       return Thrown([&] { db.BuildScene("test"); });
                   }};
// Here the constructor is the step expected to throw, so it runs inside Thrown and no scene is
// needed.
const Kind kProject{"project", "project.json",
                    [](const fs::path& dir) { return Thrown([&] { AssetDatabase db(dir); }); }};
// The library is asked for a bare name: "a" stands for animators/a.json.
const Kind kController{"animator", "animators/a.json", [](const fs::path& dir) {
                           AnimatorLibrary library(dir / "animators");
                           return Thrown([&] { library.Load("a"); });
                       }};
const Kind kClip{"clip", "animators/clips/c.json", [](const fs::path& dir) {
                     AnimatorLibrary library(dir / "animators");
                     return Thrown([&] { library.LoadClip("c"); });
                 }};
// A fault in this file is logged and not thrown, so the captured log is the result, and an
// exception would fail the test.
const Kind kMaterials{"materials", "materials.json", [](const fs::path& dir) {
                          LogCapture log;
                          MaterialLibrary library;
                          library.LoadDefinitions(dir / "materials.json");
                          return log.All();
                      }};
// Each settings case begins with a good "zzFirst" so that a partial load can be noticed. The text
// returned for one names neither file nor path, so it fails the checks of the test rather than
// passing as an error.
const Kind kSettings{"settings", "settings.json", [](const fs::path& dir) {
                         LogCapture log;
                         Settings settings;
                         settings.Load(dir);
                         // A broken file is ignored whole: not even the good values before the fault.
                         if (!settings.Get("zzFirst").empty())
                             return std::string("kept a value of a broken file");
                         return log.All();
                     }};

// Runs each case in an emptied folder: write the broken text, load it, then search the error for
// the file and path, for the message, and check its length. The searches look for parts of the
// text, so the expected path may be just the beginning of the real one.
TEST_F(DataFileFaults, EveryFaultNamesTheFileAndPathAndQuotesLittle) {
    struct Case {
        const Kind& kind;
        const char* what;
        std::string text;
        std::string pointer;  // the start of the JSON path the error names
        const char* message;
    };
    // The table keeps pointers into this string, so it must be declared before the table and stay
    // unchanged while the loop runs.
    const std::string deep256 = "nest deeper than 256 levels";
    // The numbers pick which check answers. 1e309 is past the largest double, about 1.8e308, so
    // parsing itself fails with "number overflow". 1e308 is a valid double but past the largest
    // float, about 3.4e38, so it reaches the range check. -3e38 and 1e30 would fit a float and are
    // still refused, so the accepted range is narrower than the type: blending from -3e38 to 3e38
    // spans 6e38, which no float holds. The layer 4294967296 is 2^32, which would become 0 if cut
    // to 32 bits.
    const std::vector<Case> cases = {
        // Scenes, stages and the objects in them.
        {kScene, "a number beyond double range", Scene(R"({ "name": "A", "position": [1e309, 0] })"),
         "/objects/0/position/0", "number overflow"},
        {kScene, "a rotation of the wrong type", Scene(R"({ "name": "A", "rotation": "steep" })"),
         "/objects/0/rotation", "expected a number, got a string"},
        {kScene, "children 3,000 deep", Scene(NestedChildren(3000)), "/objects/0/children/0/children/0",
         deep256.c_str()},
        {kScene, "children deeper than the object limit", Scene(NestedChildren(kMaxChildDepth + 10)),
         "/objects/0" + Repeat("/children/0", 10), "deeper than 64 generations of children"},
        {kScene, "an array 100,000 deep for a position",
         Scene(R"({ "name": "A", "position": )" + NestedArray(100000) + " }"), "/objects/0/position/0/0/0",
         deep256.c_str()},
        {kScene, "a position of 100,000 numbers",
         Scene(R"({ "name": "A", "position": )" + LongArray(100000) + " }"), "/objects/0/position",
         "expected [x, y] or [x, y, z], got [0, 0, 0"},
        {kScene, "a position beyond float range", Scene(R"({ "name": "A", "position": [0, 1e308] })"),
         "/objects/0/position/1", "out of range"},
        {kScene, "a huge rotation", Scene(R"({ "name": "A", "rotation": 1e300 })"), "/objects/0/rotation",
         "out of range"},
        {kScene, "a huge scale", Scene(R"({ "name": "A", "scale": 1e39 })"), "/objects/0/scale",
         "out of range"},
        {kScene, "a huge scale part", Scene(R"({ "name": "A", "scale": [1, -3e38] })"), "/objects/0/scale/1",
         "out of range"},
        {kScene, "a huge radius",
         Scene(R"({ "name": "A", "components": [ { "type": "CircleCollider2D", "radius": 1e30 } ] })"),
         "/objects/0/components/0/radius", "out of range"},
        {kScene, "a negative drag, which the physics engine cannot take",
         Scene(R"({ "name": "A", "components": [ { "type": "Rigidbody2D", "drag": -1 } ] })"),
         "/objects/0/components/0/drag", "\"drag\" must be in 0.."},
        {kScene, "a layer beyond int range", Scene(R"({ "name": "A", "layer": 4294967296 })"),
         "/objects/0/layer", "out of range"},
        {kScene, "a huge position set on a prefab instance",
         Scene(R"({ "prefab": "p", "set": { "Transform.position": [1e308, 0] } })"),
         "/objects/0/set/Transform.position", "for Transform.position: the number 1e+308 is out of range"},
        // Prefabs: the error names the prefab's own file.
        {kPrefab, "a number beyond double range in a prefab",
         R"({ "format": 1, "object": { "name": "P", "rotation": -1e309 } })", "/object/rotation",
         "number overflow"},
        {kPrefab, "children 3,000 deep in a prefab",
         R"({ "format": 1, "object": )" + NestedChildren(3000) + " }", "/object/children/0/children/0",
         deep256.c_str()},
        // The project's tags and layers.
        {kProject, "a layer number beyond double range", R"({ "layers": { "Props": 1e309 } })",
         "/layers/Props", "number overflow"},
        {kProject, "tags of the wrong type", R"({ "tags": "Player" })", "/tags", "expected an array"},
        // Animators and their clips.
        {kController, "a state speed beyond double range",
         R"({ "format": 1, "default": "Idle", "states": { "Idle": { "speed": 1e309 } } })",
         "/states/Idle/speed", "number overflow"},
        {kController, "a huge state speed",
         R"({ "format": 1, "default": "Idle", "states": { "Idle": { "speed": 1e300 } } })",
         "/states/Idle/speed", "out of range"},
        {kController, "an array 100,000 deep for a state",
         R"({ "format": 1, "default": "Idle", "states": { "Idle": )" + NestedArray(100000) + " } }",
         "/states/Idle/0/0", deep256.c_str()},
        {kClip, "a key time beyond float range",
         R"({ "format": 1, "curves": [ { "property": "rotation", "keys": [[0, 0], [1e308, 90]] } ] })",
         "/curves/0/keys/1/0", "out of range"},
        {kClip, "a key value that would overflow when blended",
         R"({ "format": 1, "curves": [ { "property": "rotation", "keys": [[0, -3e38], [1, 3e38]] } ] })",
         "/curves/0/keys/0/1", "out of range"},
        {kClip, "an event time of the wrong type",
         R"({ "format": 1, "events": [ { "time": [1], "method": "Hop" } ] })", "/events/0/time",
         "expected a number, got an array"},
        // The shared materials and the data folder's settings: reported, and the defaults stay.
        {kMaterials, "a colour beyond double range", R"({ "Clip": { "color": [1e309, 0, 0] } })",
         "/Clip/color/0", "number overflow"},
        {kMaterials, "an array 100,000 deep", R"({ "Clip": )" + NestedArray(100000) + " }", "/Clip/0/0",
         deep256.c_str()},
        {kMaterials, "a huge clip vector", R"({ "Clip": { "vectors": { "_ClipRect": [0, 0, 1e300, 1] } } })",
         "/Clip/vectors/_ClipRect/2", "out of range"},
        {kSettings, "a number beyond double range", R"({ "zzFirst": "kept?", "zzSecond": 1e309 })",
         "/zzSecond", "number overflow"},
        {kSettings, "a value of the wrong type", R"({ "zzFirst": "kept?", "zzSecond": 3 })", "/zzSecond",
         "expected a string, got a number"},
        {kSettings, "text that is not JSON", R"({ "zzFirst": "kept?", )", "/", "not valid JSON"},
        {kSettings, "an array 100,000 deep",
         R"({ "zzFirst": "kept?", "zzSecond": )" + NestedArray(100000) + " }", "/zzSecond/0/0",
         deep256.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + ": " + c.what);
        // Without this a broken file of an earlier case would stay: a bad project.json, for one,
        // would fail each later case that opens the database.
        fs::remove_all(dir);
        // The prefab loader writes its scene here without creating the folder.
        fs::create_directories(dir / "scenes");
        // A sound prefab for the scene case that instances "p". In the prefab cases the next write
        // replaces it with the broken one.
        Write("prefabs/p.json", R"({ "format": 1, "object": { "name": "P" } })");
        Write(c.kind.file, c.text);
        const std::string error = c.kind.load(dir);
        // Leaves the whole test, so the cases after one that loads are not run.
        ASSERT_FALSE(error.empty()) << "loaded a broken file";
        // Gives, for example, "test.json: /objects/0/rotation". Just the file name is used, so the
        // temporary folder before it does not matter.
        const std::string where = fs::path(c.kind.file).filename().string() + ": " + c.pointer;
        EXPECT_NE(error.find(where), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The value is quoted in a short excerpt at most: no message carries the whole of a big value.
        EXPECT_LT(error.size(), 1200u) << error.substr(0, 1200);
    }
}

TEST_F(DataFileFaults, AValueTooLongToQuoteIsCutShort) {
    // Sizes are in bytes: the limit applies to the quoted text, and the "…" comes on top with its
    // 3 bytes in UTF-8.
    EXPECT_EQ(Excerpt(Json::parse(LongArray(100000))).size(), kExcerptLength + std::string("…").size());
    // A value within the limit is quoted whole and gets no "…".
    EXPECT_EQ(Excerpt(Json::parse(R"({"a": [1, 2]})")), R"({"a": [1, 2]})");
    // A cut never splits a character of the text.
    const std::string excerpt = Excerpt(Json(Repeat("風", 100)));
    // The "…" is 3 bytes in UTF-8, hence the last 3 bytes and not the last character.
    EXPECT_EQ(excerpt.substr(excerpt.size() - 3), "…");
    // With 20 characters kept, for example, the size is 1 + 60 + 3 = 64, and 64 - 4 = 60 divides
    // by 3. A cut inside a character would leave a remainder of 1 or 2.
    EXPECT_EQ((excerpt.size() - 4) % 3, 0u) << excerpt;  // the quote, whole 3-byte characters, "…"
}

TEST_F(DataFileFaults, ParseErrorsGiveTheLineAndThePathWhereReadingStopped) {
    // The second object's "name" has no value. It stands on the fourth line, and its index is 1,
    // which gives the path /objects/1/name.
    const std::string text = "{\n  \"objects\": [\n    { \"name\": \"A\" },\n    { \"name\": }\n  ]\n}";
    const std::string error = Thrown([&] { ParseJson(text, "stage.json"); });
    EXPECT_NE(error.find("stage.json: /objects/1/name: not valid JSON"), std::string::npos) << error;
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    // Nesting up to the limit reads.
    EXPECT_NO_THROW(ParseJson(NestedArray(kMaxJsonDepth), "deep.json"));
    // One bracket more than the text that just parsed: together the two checks pin the limit as
    // inclusive.
    EXPECT_NE(Thrown([&] {
                  ParseJson(NestedArray(kMaxJsonDepth + 1), "deep.json");
              }).find("nest deeper than 256 levels"),
              std::string::npos);
}

}  // namespace
