/*
 * Checks how JSON scenes and prefabs become live objects, and how faulty ones are refused with the
 * place of the fault. Three small components are registered under the names the files use, and
 * their reflected fields decide which keys and values are accepted. Each test puts its files into
 * a fresh folder and then opens a database on it. Scenes are built either directly, where a fault
 * is thrown as LoadError, or through a World, where it ends up in the operation's error text.
 * Loads and unloads through a World finish on a tick, so those tests call Tick before they look at
 * the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "support/TestFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

enum class Mood { Calm, Stormy };

}  // namespace

// Gives the texts that stand for each value in a file: "Stormy" is read as Mood::Stormy, and a
// text not listed, such as "Sunny", is an error. The specialization has to sit outside the unnamed
// namespace, because C++ allows it only in a namespace that encloses engine.
template <>
struct engine::EnumNames<Mood> {
    static constexpr std::array<std::pair<Mood, const char*>, 2> values{
        {{Mood::Calm, "Calm"}, {Mood::Stormy, "Stormy"}}};
};

namespace {

// Carries one field of each kind the loader is tested with: numbers, a flag, text, a colour, an
// enum, a reference, a list and an event.
class Gust : public Component {
public:
    // The default is not zero, so a scene that overrides it with 0 can be told from one whose
    // override was ignored.
    float ForceValue = 150;
    int count = 0;
    bool on = false;
    std::string label;
    Color tint;
    Mood mood = Mood::Calm;
    Handle<Object> partner;
    std::vector<int> steps;
    Event onHit;
    // Records the calls made through events, in order. It is not reflected, so files cannot set
    // it.
    std::vector<std::string> heard;

    // The strings here are the keys a component may have in a file and the method names an event
    // may call. Anything else, like "Force" or "Shout", is refused, so renaming one means changing
    // the JSON in the tests too.
    static void Reflect(Reflector<Gust>& r) {
        r.Field("ForceValue", &Gust::ForceValue)
            .Field("count", &Gust::count)
            .Field("on", &Gust::on)
            .Field("label", &Gust::label)
            .Field("tint", &Gust::tint)
            .Field("mood", &Gust::mood)
            .Field("partner", &Gust::partner)
            .Field("steps", &Gust::steps)
            .Field("onHit", &Gust::onHit)
            .Method("Hear", &Gust::Hear)
            .Method("Blow", &Gust::Blow);
    }
    // The string parameter decides what "arg" may be in a file: "hit" is passed on, while the
    // number 3 is rejected when the scene is built.
    void Hear(std::string what) { heard.push_back(what); }
    void Blow() { heard.push_back("blow"); }
};

// Refers to a component where Gust::partner refers to an object. The file still gives an object
// path, and the loader looks for the Gust on that object, failing if there is none.
class Vane : public Component {
public:
    Handle<Gust> gust;
    static void Reflect(Reflector<Vane>& r) { r.Field("gust", &Vane::gust); }
};

// A component that cannot work without its gust and reads a fraction.
class Kite : public Component {
public:
    Handle<Gust> gust;
    std::vector<Handle<Object>> tails;
    float slack = 0;
    static void Reflect(Reflector<Kite>& r) {
        // Required and Range each apply to the field named just before them, so the order of this
        // chain carries meaning. For a list, Required also covers the entries: [".", null] is
        // refused. Both ends of the range are allowed, so a slack of 1 loads and 1.5 does not.
        r.Field("gust", &Kite::gust)
            .Required()
            .Field("tails", &Kite::tails)
            .Required()
            .Field("slack", &Kite::slack)
            .Range(0, 1);
    }
};

class SceneFileTest : public testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Instance().Register<Gust>("Gust");
        TypeRegistry::Instance().Register<Vane>("Vane");
        TypeRegistry::Instance().Register<Kite>("Kite");
        dir = testing_support::FreshTestFolder("scenes");
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs/props");
        // Tags and layer names used by the files have to be declared here. "Props" becomes layer 9
        // on the built object, and a tag outside the list is an error.
        Write("project.json", R"J({ "tags": ["道具 風"], "layers": { "Props": 9 } })J");
        // "/" means the root of the prefab itself. As `partner` it gives the root object, and as
        // the vane's `gust` it gives the Gust on that root.
        Write("prefabs/props/wind.json", R"J({
            "format": 1,
            // a wind prop: its vane points at its own gust
            "object": { "name": "Wind", "tag": "道具 風", "layer": "Props",
              "components": [ { "type": "Gust", "partner": "/" } ],
              "children": [ { "name": "Vane", "components": [ { "type": "Vane", "gust": "/" } ] } ] }
        })J");
        // Valid as it stands, with both required fields filled, so a test can break it with a
        // single override.
        Write("prefabs/props/kite.json", R"J({ "format": 1, "object": { "name": "Kite",
              "components": [ { "type": "Gust" }, { "type": "Kite", "gust": "/", "tails": ["/"] } ] } })J");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Creates no folders, so `rel` must lie in one that SetUp made. The temporary stream closes
    // the file before the call returns, so it can be read straight away.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Takes the objects as a comma-separated list without brackets. The first one is therefore
    // what error messages call /objects/0.
    std::string SceneWith(const std::string& objects) {
        return R"J({ "format": 1, "scene": "Test", "objects": [ )J" + objects + " ] }";
    }
    fs::path dir;
};

TEST_F(SceneFileTest, BuildsObjectsFieldsReferencesEventsAndPrefabInstances) {
    Write("scenes/test.json", SceneWith(R"J(
        { "name": "Stage", "position": [1, 2, -0.5], "rotation": 30, "scale": [-1, 1],
          "components": [ { "type": "Gust", "ForceValue": 180, "count": 3, "on": true, "label": "北風",
                            "tint": "#ff000080", "mood": "Stormy", "partner": "Stage/Child", "steps": [1, 2],
                            "onHit": [ { "target": "Stage/Child", "method": "Gust.Hear", "arg": "hit" },
                                       { "method": "Gust.Blow" } ] } ],
          "children": [ { "name": "Child", "active": false, "components": [ { "type": "Gust" } ] } ] },
        { "prefab": "props/wind", "name": "道具 風 Wind (1)", "position": [3, 4],
          "set": { "Gust.ForceValue": 0, "Vane/Transform.rotation": 45, "Object.active": false } }
    )J"));
    AssetDatabase db(dir);
    World world;
    world.SetSceneSource(&db);
    auto op = world.LoadSceneAsync("Test");
    // Asking for a scene only queues it; nothing is loaded until the next tick.
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(world.IsSceneLoaded("Test"));
    world.Tick(1.0f / 60);
    ASSERT_TRUE(op->IsDone());
    ASSERT_EQ(op->Error(), "");
    Scene* scene = world.GetScene("Test");
    ASSERT_NE(scene, nullptr);

    Object* stage = scene->FindPath("Stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->transform.LocalPosition(), (Vec3{1, 2, -0.5f}));
    // The file gives two numbers for the scale, and the third stays 1.
    EXPECT_EQ(stage->transform.LocalScale(), (Vec3{-1, 1, 1}));
    auto* gust = stage->GetComponent<Gust>();
    ASSERT_NE(gust, nullptr);
    EXPECT_EQ(gust->ForceValue, 180);
    EXPECT_EQ(gust->label, "北風");
    // The last two hex digits of "#ff000080" are the alpha: 80 is 128, so the value is 128/255,
    // about 0.502.
    EXPECT_NEAR(gust->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(gust->mood, Mood::Stormy);
    EXPECT_EQ(gust->steps, (std::vector<int>{1, 2}));
    Object* child = scene->FindPath("Stage/Child");
    // The path starts at the top of the scene. It names a child written after the component that
    // refers to it, so references can only be settled once the objects exist.
    EXPECT_EQ(gust->partner.Get(), child);
    EXPECT_FALSE(child->ActiveSelf());

    gust->onHit.Invoke();
    // The first entry names a target, so "hit" lands on the child, although that object is
    // inactive. The second has no target and calls Blow on the event's own object.
    EXPECT_EQ(child->GetComponent<Gust>()->heard, (std::vector<std::string>{"hit"}));
    EXPECT_EQ(gust->heard, (std::vector<std::string>{"blow"}));

    Object* wind = scene->FindPath("道具 風 Wind (1)");
    ASSERT_NE(wind, nullptr);
    // Tag and layer are not mentioned in the scene, so they come from the prefab. The name given
    // in the scene replaces the prefab's "Wind", and the paths below use the new one.
    EXPECT_EQ(wind->tag, "道具 風");
    EXPECT_EQ(wind->Layer(), 9);
    EXPECT_FALSE(wind->ActiveSelf());
    EXPECT_EQ(wind->GetComponent<Gust>()->ForceValue, 0);
    EXPECT_EQ(wind->GetComponent<Gust>()->partner.Get(), wind) << "prefab paths resolve inside the instance";
    Object* vane = scene->FindPath("道具 風 Wind (1)/Vane");
    ASSERT_NE(vane, nullptr);
    // In "Vane/Transform.rotation" the part before the slash is the path inside the instance, and
    // the rest is the component and its field.
    EXPECT_FLOAT_EQ(vane->transform.LocalRotation(), 45);
    EXPECT_EQ(vane->GetComponent<Vane>()->gust.Get(), wind->GetComponent<Gust>());
}

TEST_F(SceneFileTest, InstantiatedTemplatesPointIntoTheirOwnCopy) {
    AssetDatabase db(dir);
    World world;
    // Resources::Load is given only the world, so the database has to be registered there as a
    // service first.
    world.SetService<AssetDatabase>(&db);
    world.CreateScene("Main");
    const Object* wind = Resources::Load(world, "wind");  // by file name alone
    ASSERT_NE(wind, nullptr);
    Object& a = world.Instantiate(*wind);
    Object& b = world.Instantiate(*wind);
    EXPECT_EQ(a.name, "Wind(Clone)");
    // A plain copy of the handle would still point at the template. The second clone is checked
    // through its child, whose reference must lead to the Gust of that same clone.
    EXPECT_EQ(a.GetComponent<Gust>()->partner.Get(), &a);
    EXPECT_EQ(b.transform.Find("Vane")->GetObject().GetComponent<Vane>()->gust.Get(), b.GetComponent<Gust>());
    // An unknown name gives null here, while a scene that uses an unknown prefab fails to load.
    EXPECT_EQ(Resources::Load(world, "nothing"), nullptr);
}

TEST_F(SceneFileTest, BadFilesAreRejectedWithTheFileAndJsonPath) {
    struct Case {
        const char* what;
        std::string objects;
        // Where the fault must be reported, as a JSON Pointer. A slash within a key is written ~1,
        // so the override key "Nope/Gust.on" appears as "Nope~1Gust.on".
        const char* pointer;
        const char* message;
    };
    // Each entry has one fault. The pointer goes as deep as the fault allows: an absent required
    // field is reported at the key it should have had, and a wrong event argument at the event
    // entry as a whole.
    const std::vector<Case> cases = {
        {"unknown component", R"J({ "name": "A", "components": [ { "type": "Nope" } ] })J",
         "/objects/0/components/0/type", "unknown component type \"Nope\""},
        {"unknown field", R"J({ "name": "A", "components": [ { "type": "Gust", "Force": 1 } ] })J",
         "/objects/0/components/0/Force", "has no field \"Force\""},
        {"wrong value type",
         R"J({ "name": "A", "components": [ { "type": "Gust", "ForceValue": "strong" } ] })J",
         "/objects/0/components/0/ForceValue", "expected a number"},
        {"fraction for an int", R"J({ "name": "A", "components": [ { "type": "Gust", "count": 1.5 } ] })J",
         "/objects/0/components/0/count", "expected a whole number"},
        {"bad enum value", R"J({ "name": "A", "components": [ { "type": "Gust", "mood": "Sunny" } ] })J",
         "/objects/0/components/0/mood", "unknown value \"Sunny\""},
        {"unresolved path",
         R"J({ "name": "A", "components": [ { "type": "Gust", "partner": "A/Missing" } ] })J",
         "/objects/0/components/0/partner", "no object at path \"A/Missing\""},
        {"component missing on target",
         R"J({ "name": "A", "components": [ { "type": "Vane", "gust": "." } ] })J",
         "/objects/0/components/0/gust", "has no component"},
        {"unknown method",
         R"J({ "name": "A", "components": [ { "type": "Gust", "onHit": [ { "method": "Gust.Shout" } ] } ] })J",
         "/objects/0/components/0/onHit/0/method", "has no method \"Shout\""},
        {"wrong argument",
         R"J({ "name": "A", "components": [ { "type": "Gust", "onHit": [ { "method": "Gust.Hear", "arg": 3 } ] } ] })J",
         "/objects/0/components/0/onHit/0", "takes a string"},
        {"unknown tag", R"J({ "name": "A", "tag": "道具 雷" })J", "/objects/0/tag", "unknown tag"},
        {"layer out of range", R"J({ "name": "A", "layer": 40 })J", "/objects/0/layer", "0..31"},
        {"unknown object key", R"J({ "name": "A", "colour": 1 })J", "/objects/0/colour", "unknown key"},
        {"unknown prefab", R"J({ "prefab": "props/none" })J", "/objects/0/prefab", "no prefab named"},
        {"override of a missing child", R"J({ "prefab": "props/wind", "set": { "Nope/Gust.on": true } })J",
         "/objects/0/set/Nope~1Gust.on", "no object at \"Nope\""},
        {"required reference absent",
         R"J({ "name": "A", "components": [ { "type": "Gust" }, { "type": "Kite", "tails": ["."] } ] })J",
         "/objects/0/components/1/gust", "Kite needs \"gust\""},
        {"required reference null",
         R"J({ "name": "A", "components": [ { "type": "Gust" }, { "type": "Kite", "gust": null, "tails": ["."] } ] })J",
         "/objects/0/components/1/gust", "Kite needs \"gust\""},
        {"required list with an empty entry",
         R"J({ "name": "A", "components": [ { "type": "Gust" }, { "type": "Kite", "gust": ".", "tails": [".", null] } ] })J",
         "/objects/0/components/1/tails", "Kite needs \"tails\""},
        {"required reference to an object without the component",
         R"J({ "name": "A", "components": [ { "type": "Kite", "gust": ".", "tails": ["."] } ] })J",
         "/objects/0/components/0/gust", "has no component"},
        {"required reference emptied by an override",
         R"J({ "prefab": "props/kite", "set": { "Kite.gust": null } })J", "/objects/0/set/Kite.gust",
         "Kite needs \"gust\""},
        {"value above its range",
         R"J({ "name": "A", "components": [ { "type": "Gust" }, { "type": "Kite", "gust": ".", "tails": ["."], "slack": 1.5 } ] })J",
         "/objects/0/components/1/slack", "\"slack\" must be in 0..1, got 1.5"},
        {"value below its range", R"J({ "prefab": "props/kite", "set": { "Kite.slack": -2 } })J",
         "/objects/0/set/Kite.slack", "\"slack\" must be in 0..1, got -2"},
        {"component index that is not a number",
         R"J({ "prefab": "props/wind", "set": { "Gust[x].on": true } })J", "/objects/0/set/Gust[x].on",
         "bad component index in \"Gust[x]\""},
        {"component index without its bracket",
         R"J({ "prefab": "props/wind", "set": { "Gust[0.on": true } })J", "/objects/0/set/Gust[0.on",
         "bad component index in \"Gust[0\""},
        {"component index past the components of that type",
         R"J({ "prefab": "props/wind", "set": { "Gust[1].on": true } })J", "/objects/0/set/Gust[1].on",
         "has 1 Gust component(s), so no Gust[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("scenes/test.json", SceneWith(c.objects));
        // The same scene file is rewritten for each case, so each needs a database opened after
        // the write.
        AssetDatabase db(dir);
        try {
            db.BuildScene("Test");
            ADD_FAILURE() << "loaded a bad file";
        } catch (const LoadError& e) {
            const std::string text = e.what();
            // The colons around the pointer make the match exact. An error reported at a deeper or
            // shallower place would not pass.
            EXPECT_NE(text.find("test.json: " + std::string(c.pointer) + ": "), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
}

TEST_F(SceneFileTest, RequiredReferencesRangesAndComponentIndexesAcceptGoodData) {
    Write("prefabs/props/pair.json", R"J({ "format": 1,
        "object": { "name": "Pair", "components": [ { "type": "Gust" }, { "type": "Gust" } ] } })J");
    // Holds values at the edge of what is allowed: slack at its upper limit, and "B" named in a
    // list before that object appears in the file. The overrides give index 1 before index 0, so
    // mixing up the two components would show.
    Write("scenes/test.json", SceneWith(R"J(
        { "name": "A", "components": [ { "type": "Gust" },
            { "type": "Kite", "gust": ".", "tails": [".", "B"], "slack": 1 } ] },
        { "name": "B" },
        { "prefab": "props/pair", "name": "P", "set": { "Gust[1].count": 3, "Gust[0].count": 2 } })J"));
    AssetDatabase db(dir);
    auto scene = db.BuildScene("Test");
    Object* a = scene->FindPath("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<Kite>()->gust.Get(), a->GetComponent<Gust>());
    EXPECT_EQ(a->GetComponent<Kite>()->tails[1].Get(), scene->FindPath("B"));
    EXPECT_EQ(a->GetComponent<Kite>()->slack, 1.0f);
    Object* pair = scene->FindPath("P");
    ASSERT_NE(pair, nullptr);
    // Stops here on a wrong count, as the next lines index into the list. The casts hold because
    // both components of this prefab are of type Gust.
    ASSERT_EQ(pair->Components().size(), 2u);
    EXPECT_EQ(static_cast<Gust&>(*pair->Components()[0]).count, 2);
    EXPECT_EQ(static_cast<Gust&>(*pair->Components()[1]).count, 3);
}

TEST_F(SceneFileTest, ABrokenSceneNeverHalfLoadsAndTheGameGoesOn) {
    // The sound object comes before the faulty one. If objects were added to the world as they are
    // read, "A" would be left behind, and the search for it below would find it.
    Write("scenes/test.json",
          SceneWith(R"J({ "name": "A" }, { "name": "B", "components": [ { "type": "Nope" } ] })J"));
    Write("scenes/broken.json", "{ \"format\": 1, \"scene\": \"Broken\", ");
    AssetDatabase db(dir);
    World world;
    world.SetSceneSource(&db);
    auto op = world.LoadSceneAsync("Test");
    // The text is cut short, so the scene is known by its file stem "broken" and not by the
    // "Broken" inside it.
    auto broken = world.LoadSceneAsync("broken");
    world.Tick(1.0f / 60);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(op->Error().find("unknown component type"), std::string::npos);
    EXPECT_NE(broken->Error().find("not valid JSON"), std::string::npos) << broken->Error();
    EXPECT_FALSE(world.IsSceneLoaded("Test"));
    EXPECT_EQ(world.Find("A"), nullptr);
    // One entry for each failed load. A single tick deals with both, so the first failure does not
    // hold up the second.
    EXPECT_EQ(world.Errors().size(), 2u);
}

TEST_F(SceneFileTest, ScenesLoadAndUnloadOnALaterFrame) {
    Write("scenes/test.json", SceneWith(R"J({ "name": "A" })J"));
    AssetDatabase db(dir);
    World world;
    world.SetSceneSource(&db);
    world.LoadSceneAsync("Test");
    world.Tick(1.0f / 60);
    // The handle turns false once its object is gone, so it can still be tested after the unload,
    // when a plain pointer could not.
    Handle<Object> a = world.Find("A")->Ref();
    auto unload = world.UnloadSceneAsync("Test");
    EXPECT_TRUE(a) << "still there until the frame ends";
    EXPECT_TRUE(world.IsSceneLoaded("Test"));
    world.Tick(1.0f / 60);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(world.IsSceneLoaded("Test"));
    EXPECT_FALSE(a);
    // Unloading a scene that is no longer loaded still returns an operation, so the caller has
    // something to ask.
    EXPECT_NE(world.UnloadSceneAsync("Test"), nullptr);
}

}  // namespace
