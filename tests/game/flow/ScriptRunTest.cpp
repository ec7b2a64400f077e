// Scripts played in a headless game by the runner the executable's --script uses: taps that reach
// the title's start button, two fingers dragging two bodies at once, the loader's transitions seen
// even when a controller takes the flag in the frame it is raised, and the save data checked as the
// game's table types it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/input/PointerEvent.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/flow/ScriptHooks.h"
#include "game/state/CellLib.h"
#include "support/GameRun.h"

namespace {

using engine::ScriptRunner;

// Wraps bare steps in the document the parser takes, so a test writes just what differs; several
// steps come as one string with the commas already between them.
std::string Script(const std::string& steps) {
    return R"({ "format": 1, "steps": [ )" + steps + " ] }";
}

struct Played {
    bool passed = false;
    std::string failure;
    std::string progress;
};

// Plays the text in a game that keeps its state between calls, so a test can play several scripts
// in turn, each with a new runner that counts from step 1. The name t.json comes back at the head
// of the failure lines. The limit is in seconds and covers the whole script, apart from the
// timeouts of single steps.
Played Play(engine::Harness& game, const std::string& text, double limit = 60) {
    // Declared before the runner that is given its address, so it is destroyed after it.
    std::ostringstream progress;
    ScriptRunner runner(engine::ParseScript(text, "t.json"), game::GameScriptHooks(), &progress);
    Played p;
    p.passed = game.RunScript(runner, limit);
    p.failure = runner.Failure();
    p.progress = progress.str();
    return p;
}

// Follows the finger that drags it, and notes the frames it was dragged in.
class Follower : public engine::Component, public engine::BeginDragHandler, public engine::DragHandler {
public:
    // One entry for each OnDrag, so two followers with equal lists were dragged in exactly the
    // same frames.
    std::vector<std::uint64_t> frames;
    // One entry for each drag begun; a size of 1 shows that the drag was not broken off and
    // started again.
    std::vector<int> pointers;
    static void Reflect(engine::Reflector<Follower>&) {}
    void OnBeginDrag(engine::PointerEvent& e) override { pointers.push_back(e.pointerId); }
    void OnDrag(engine::PointerEvent& e) override {
        const engine::Camera* camera = engine::Camera::Main(*GetWorld());
        // The camera stands at z = -10, so a depth of 10 lands on the plane z = 0 where the bodies
        // are.
        const engine::Vec3 at = camera->ScreenToWorldPoint({e.position.x, e.position.y, 10});
        GetObject().transform.SetPosition({at.x, at.y, 0});
        frames.push_back(GetWorld()->time.frameCount);
    }
};

TEST(ScriptRun, TheTitlesStartButtonIsTappedByItsPathAndTheMenuOpens) {
    engine::Harness game(testing_support::FreshGameRun());
    game.GetWorld().LoadSceneAsync(game::kFirstScene);
    // The order of the steps matters: the tap waits for the opening transition, because a button
    // under the cover is refused, and the saved values are read once the menu is up.
    const Played p = Play(game, Script(R"(
        { "do": "waitScene", "scene": "1 Logo", "timeout": 5 },
        { "do": "waitTransition", "timeout": 5 },
        { "do": "tap", "at": { "object": "1 Logo/Canvas Main/Button Start" } },
        { "do": "waitScene", "scene": "2 Menu", "timeout": 10 },
        { "do": "waitTransition", "timeout": 10 },
        { "do": "expectSave", "key": "save_stage", "equals": 0 },
        { "do": "expectSave", "key": "language", "equals": "ChineseTraditional" },
        { "do": "expectSave", "key": "menuStoryTargetPos", "equals": [0, 0.0, 15] },
        { "do": "expectSave", "key": "music", "equals": true },
        { "do": "log", "text": "menu reached" })"));
    EXPECT_TRUE(p.passed) << p.failure << "\n" << p.progress;
    EXPECT_FALSE(game::CellLib::animOnComplete) << "the flags were taken by the controllers as usual";
    EXPECT_TRUE(game.GetWorld().IsSceneLoaded("2 Menu"));
    EXPECT_FALSE(game.GetWorld().IsSceneLoaded(game::kFirstScene));
    std::istringstream lines(p.progress);
    std::vector<std::string> got;
    // Times differ from run to run, so each line is cut before its ": ok (game " part. A line
    // without that part is kept whole, since find returns npos, and then shows up in the
    // comparison below.
    for (std::string line; std::getline(lines, line);)
        got.push_back(line.substr(0, line.find(": ok (game ")));
    EXPECT_EQ(got, (std::vector<std::string>{"step 1 waitScene 1 Logo", "step 2 waitTransition",
                                             "step 3 tap 1 Logo/Canvas Main/Button Start",
                                             "step 4 waitScene 2 Menu", "step 5 waitTransition",
                                             "step 6 expectSave save_stage", "step 7 expectSave language",
                                             "step 8 expectSave menuStoryTargetPos",
                                             "step 9 expectSave music", "step 10 log menu reached"}));
    EXPECT_NE(p.progress.find(" s, wall "), std::string::npos) << p.progress;
}

TEST(ScriptRun, TwoFingersDragTwoBodiesAtOnce) {
    engine::Harness game(testing_support::FreshGameRun());
    engine::TypeRegistry::Instance().Register<Follower>("ScriptRunTest Follower");
    game.GetWorld().RegisterScene("Two Bodies", [](engine::Scene& s) {
        engine::Object& camera = s.CreateObject("Main Camera");
        camera.tag = engine::Camera::kMainCameraTag;
        camera.transform.SetPosition({0, 0, -10});
        camera.AddComponent<engine::Camera>();
        camera.AddComponent<engine::Physics2DRaycaster>();
        for (const auto& [name, x] : {std::pair{"Left", -3.0f}, std::pair{"Right", 3.0f}}) {
            engine::Object& body = s.CreateObject(name);
            // Bodies at (-3, 2) and (3, 2). The second finger finds its body by pixels: 96 pixels
            // make one unit, so x = 540 + 3 * 96 = 828 and y = 960 - 2 * 96 = 768.
            body.transform.SetPosition({x, 2, 0});
            body.AddComponent<engine::BoxCollider2D>().SetSize({1, 1});
            body.AddComponent<Follower>();
        }
    });
    game.Load("Two Bodies");
    // b's screen point is world (3, 2) on the 1080 x 1920 reference, counted from the top-left.
    const Played p = Play(game, Script(R"(
        { "do": "press", "fingers": { "a": { "object": "Left" }, "b": { "screen": [828, 768] } } },
        { "do": "move", "fingers": { "a": { "world": [-1, -2] }, "b": { "world": [1.5, -3] } }, "seconds": 0.5 },
        { "do": "release", "fingers": ["a", "b"] })"));
    ASSERT_TRUE(p.passed) << p.failure;
    auto& left = *game.Get("Left").GetComponent<Follower>();
    auto& right = *game.Get("Right").GetComponent<Follower>();
    EXPECT_NEAR(game.Get("Left").transform.Position().x, -1, 0.02);
    EXPECT_NEAR(game.Get("Left").transform.Position().y, -2, 0.02);
    EXPECT_NEAR(game.Get("Right").transform.Position().x, 1.5, 0.02);
    EXPECT_NEAR(game.Get("Right").transform.Position().y, -3, 0.02);
    // The sizes are asserted before the first elements are read: a follower that was never dragged
    // has an empty list.
    ASSERT_EQ(left.pointers.size(), 1u);
    ASSERT_EQ(right.pointers.size(), 1u);
    EXPECT_NE(left.pointers[0], right.pointers[0]) << "two fingers";
    EXPECT_EQ(left.frames, right.frames) << "dragged in the same frames";
    // 25 frames in 0.5 s is 50 a second, so a move made in a few large jumps fails here.
    EXPECT_GE(left.frames.size(), 25u) << "0.5 s of even motion";
}

TEST(ScriptRun, AStepThatCannotBeDoneFailsWithOneLine) {
    engine::Harness game(testing_support::FreshGameRun());
    game.GetWorld().LoadSceneAsync(game::kFirstScene);
    // Gets the opening transition out of the way: the later waitTransition case must find none
    // finishing, and the object paths need the title scene loaded.
    ASSERT_TRUE(Play(game, Script(R"({ "do": "waitTransition", "timeout": 5 })")).passed);
    game.Advance(0.5);
    auto& store = *game.GetWorld().Service<engine::SaveStore>();
    // Keys in different conditions: an int that reads back, a false that must differ from a
    // missing key, a value of another type than the key's, and a string whose record is damaged
    // below.
    store.SetInt("save_stage", 3);
    store.SetBool("teaching_Game[1-2]", false);
    store.SetBool("menuTargetPos", true);  // not the type the game's table gives it
    store.SetString("adsSwitch", "true");
    // Works on the raw record beneath the store: flipping the lowest bit of its second byte leaves
    // the key present but makes its check fail. Writing it back with SetString would make a valid
    // record again.
    std::string record = *store.Device().Get("adsSwitch");
    record[1] ^= 0x01;
    store.Device().Set("adsSwitch", record);
    struct Case {
        std::string step;
        std::string failure;  // "" = passes
    };
    const std::string head = "script t.json: step 1 ";
    // The expectSave cases tell apart a wrong value, a value the key's type cannot hold, a missing
    // key, a damaged record and a record of another type; a missing key must not count as false.
    // The rest are steps the game cannot carry out. Each case is a script of one step, so the
    // failures name step 1.
    const std::vector<Case> cases = {
        {R"({ "do": "expectSave", "key": "save_stage", "equals": 3 })", ""},
        {R"({ "do": "expectSave", "key": "save_stage", "equals": 5 })",
         head + "(\"expectSave\"): save_stage is 3, expected 5"},
        {R"({ "do": "expectSave", "key": "save_stage", "equals": "3" })",
         head + "(\"expectSave\"): field \"equals\": \"3\" is not a value of save_stage, an int (expected an "
                "integer "
                "from -2147483648 to 2147483647)"},
        {R"({ "do": "expectSave", "key": "teaching_Game[1-2]", "equals": false })", ""},
        {R"({ "do": "expectSave", "key": "teaching_Game[1-2]", "equals": true })",
         head + "(\"expectSave\"): teaching_Game[1-2] is false, expected true"},
        {R"({ "do": "expectSave", "key": "teaching_Game[1-3]", "equals": false })",
         head + "(\"expectSave\"): teaching_Game[1-3] is missing, expected false"},
        {R"({ "do": "expectSave", "key": "adsSwitch", "equals": "true" })",
         head + "(\"expectSave\"): adsSwitch does not verify (tampered), expected \"true\""},
        {R"({ "do": "expectSave", "key": "menuTargetPos", "equals": [0, 0, 0] })",
         head +
             "(\"expectSave\"): menuTargetPos is stored as a bool, expected the save data's vector3 [0,0,0]"},
        {R"({ "do": "expectSave", "key": "save_story", "equals": [0, 0] })",
         head + "(\"expectSave\"): save_story is "
                "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                "0,0,0,0,0,0,"
                "0,0,0,0,0,0,0,0,0], expected [0,0]"},
        {R"({ "do": "tap", "at": { "object": "Canvas Main/No Such Button" } })",
         head + "(\"tap\"): no active object \"Canvas Main/No Such Button\""},
        {R"({ "do": "waitScene", "scene": "Nowhere" })",
         head + "(\"waitScene\"): no scene named \"Nowhere\""},
        {R"({ "do": "waitScene", "scene": "2 Menu", "timeout": 0.5 })",
         head + "(\"waitScene\"): scene \"2 Menu\" is not loaded after 0.5 s (loaded: …"},
        {R"({ "do": "waitActive", "object": "Canvas Main/Develop Buttons", "timeout": 0.25 })",
         head + "(\"waitActive\"): \"Canvas Main/Develop Buttons\" is not active after 0.25 s"},
        {R"({ "do": "waitTransition", "timeout": 0.5 })",
         head + "(\"waitTransition\"): no transition finished within 0.5 s"},
        {R"({ "do": "move", "fingers": { "a": { "world": [0, 0] } } })",
         head + "(\"move\"): finger \"a\" is not down (press it first)"},
        {R"({ "do": "screenshot", "file": "never.png" })",
         head + "(\"screenshot\"): cannot save the screenshot never.png: nothing is drawn in this run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const Played p = Play(game, Script(c.step));
        EXPECT_EQ(p.passed, c.failure.empty());
        // A failure ending in an ellipsis is compared up to it, because the list of loaded scenes
        // follows. The character is three bytes in UTF-8, hence the 3; the size test comes first
        // so that size() - 3 does not wrap round for the empty string of a passing case.
        if (c.failure.size() > 3 && c.failure.compare(c.failure.size() - 3, 3, "…") == 0)
            EXPECT_EQ(p.failure.substr(0, c.failure.size() - 3), c.failure.substr(0, c.failure.size() - 3));
        else
            EXPECT_EQ(p.failure, c.failure);
    }
    // The time a harness gives a script runs out like --seconds.
    const Played slow =
        Play(game, Script(R"({ "do": "log", "text": "x" }, { "do": "wait", "seconds": 5 })"), 1);
    // The limit of 1 s is shorter than the 5 s wait: the log step is done, the wait is cut off,
    // and the failure names the step that was running.
    EXPECT_FALSE(slow.passed);
    EXPECT_EQ(slow.failure, "script t.json: time ran out at step 2 (\"wait\")");
}

TEST(ScriptRun, ATouchOnAButtonUnderTheTransitionCoverIsRefusedNamingTheCover) {
    engine::Harness game(testing_support::FreshGameRun());
    game.GetWorld().LoadSceneAsync(game::kFirstScene);
    // The first tap starts the change to the menu, and 0.2 s later its cover lies over the button.
    // The same tap, which went through as step 2, then fails as step 4.
    const Played p = Play(game, Script(R"(
        { "do": "waitTransition", "timeout": 5 },
        { "do": "tap", "at": { "object": "Canvas Main/Button Start" } },
        { "do": "wait", "seconds": 0.2 },
        { "do": "tap", "at": { "object": "Canvas Main/Button Start" } })"));
    EXPECT_FALSE(p.passed);
    EXPECT_EQ(p.failure,
              "script t.json: step 4 (\"tap\"): no point of \"Button Start\" is reached by a touch (at its "
              "middle a "
              "touch reaches \"Image Transitions\")");
}

}  // namespace
