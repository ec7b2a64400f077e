// Script files as the reader takes them: every kind of step with its defaults, and each way a file
// can be broken refused with one line naming the step, the field and what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Script.h"

namespace {

using engine::ParseScript;
using engine::ScriptError;
using engine::ScriptPoint;
using engine::ScriptStep;

// Wraps the text of one or more steps, separated by commas, in an otherwise valid file, so that
// the fault under test lies in the steps alone.
std::string Steps(const std::string& steps) {
    return R"({ "format": 1, "steps": [ )" + steps + " ] }";
}

TEST(ScriptFile, EveryKindOfStepReadsWithItsDefaults) {
    // The J delimiter is needed because the text holds the name "道具 風 (1)", whose closing bracket
    // and quote would end a plain raw string. The comments inside are part of the test: the reader
    // has to skip them.
    const engine::Script script = ParseScript(R"J({
      // comments as in the stage files
      "format": 1,
      "steps": [
        { "do": "waitScene", "scene": "1 Logo", "timeout": 20 },
        { "do": "waitTransition" },
        { "do": "tap", "at": { "screen": [540, 1480] } },
        { "do": "tap", "at": { "object": "2 Menu/Canvas/Buttons/Start" } },
        { "do": "drag", "from": { "object": "道具 風 (1)" }, "to": { "world": [4.5, 0.5] }, "hold": 0.5 },
        { "do": "press", "fingers": { "a": { "world": [-3, 2] }, "b": { "world": [3, 2] } } },
        { "do": "move", "fingers": { "a": { "world": [-1, 0] } }, "seconds": 0.5 },
        { "do": "release", "fingers": ["a", "b"] },
        { "do": "wait", "seconds": 1.5 },
        { "do": "waitActive", "object": "4 Game Scene Menu/Canvas/Success" },
        { "do": "screenshot", "file": "shots/03-stage.png" },
        { "do": "expectSave", "key": "menuTargetPos", "equals": [-1000, 0, 0] },
        /* a last one */
        { "do": "log", "text": "chapter 1 done" }
      ]
    })J",
                                              "play.json");
    EXPECT_EQ(script.file, "play.json");
    // The comments between the steps add nothing to the count.
    ASSERT_EQ(script.steps.size(), 13u);
    const auto& s = script.steps;
    // Steps are numbered from 1, as the error messages count them, while the vector starts at 0.
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(s[0].kind, ScriptStep::Kind::WaitScene);
    EXPECT_EQ(s[0].scene, "1 Logo");
    EXPECT_EQ(s[0].timeout, 20);
    EXPECT_EQ(s[1].timeout, 30) << "the default timeout";
    EXPECT_EQ(s[2].at.kind, ScriptPoint::Kind::Screen);
    EXPECT_EQ(s[2].at.value, (engine::Vec2{540, 1480}));
    EXPECT_EQ(s[3].at.kind, ScriptPoint::Kind::Object);
    EXPECT_EQ(s[3].at.object, "2 Menu/Canvas/Buttons/Start");
    // Spaces, brackets and characters outside ASCII in an object's name come through unchanged.
    EXPECT_EQ(s[4].from.object, "道具 風 (1)");
    EXPECT_EQ(s[4].to.kind, ScriptPoint::Kind::World);
    // The drag gives only "hold", so the time of its motion falls back to 0.3. The two are
    // separate fields: setting one leaves the other alone.
    EXPECT_DOUBLE_EQ(s[4].seconds, 0.3) << "the default motion";
    EXPECT_DOUBLE_EQ(s[4].hold, 0.5);
    ASSERT_EQ(s[5].fingers.size(), 2u);
    // Fingers are kept as a list of name and point pairs, here with "a" first as in the file.
    EXPECT_EQ(s[5].fingers[0].first, "a");
    EXPECT_EQ(s[5].fingers[1].second.value, (engine::Vec2{3, 2}));
    EXPECT_DOUBLE_EQ(s[6].seconds, 0.5);
    // A release needs no points, so its names go into a list of their own and not into the pairs
    // used by press and move.
    EXPECT_EQ(s[7].release, (std::vector<std::string>{"a", "b"}));
    EXPECT_DOUBLE_EQ(s[8].seconds, 1.5);
    EXPECT_EQ(s[9].object, "4 Game Scene Menu/Canvas/Success");
    EXPECT_EQ(s[10].file, "shots/03-stage.png");
    // The expected value stays JSON, so a number, a string or an array can be held and compared in
    // the same way.
    EXPECT_EQ(s[11].equals, (nlohmann::json{-1000, 0, 0}));
    EXPECT_EQ(s[12].text, "chapter 1 done");
    // Touch steps count as input, while waiting for a scene or taking a screenshot does not.
    EXPECT_TRUE(s[2].IsInput() && s[4].IsInput() && s[7].IsInput());
    EXPECT_FALSE(s[0].IsInput() || s[10].IsInput());
}

// Feeds each broken text to the parser and compares the message, in full where possible. An
// expected message that ends in "…" is compared only up to there, for long lists and for the
// wording of the JSON library.
TEST(ScriptFile, ABrokenFileIsRefusedWithOneLineNamingWhereAndWhat) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // the whole line, or its start when it ends in "…"
    };
    // A good step put in front of a bad one, so that the message has to say "step 2" and cannot
    // pass by naming the first step in every case.
    const std::string tap = R"({ "do": "tap", "at": { "screen": [1, 2] } })";
    // The messages grow with what is known: first the file, then the step's number, then its "do"
    // once that is read, then the field. Steps count from 1, but text that is not JSON is reported
    // by its JSON path, which counts from 0, so the first step is /steps/0 there. The limits
    // differ by field: "hold" and "seconds" may be 0, while "timeout" must be above it. The screen
    // point [540, 2000] fails by its y alone, as 540 is within the 1080 of the width and 2000 is
    // past the height of 1920.
    const std::vector<Case> cases = {
        {"not JSON", R"({ "format": 1, "steps": [ { "do": "tap", )",
         "script s.json: /steps/0: not valid JSON: parse error at line 1…"},
        {"not an object", "[1, 2]",
         "script s.json: expected an object {\"format\": 1, \"steps\": […]}, got an array"},
        {"an unknown top-level key", R"({ "format": 1, "steps": [], "step": [] })",
         "script s.json: field \"step\": unknown field (the fields are \"format\" and \"steps\")"},
        {"no format", R"({ "steps": [] })", "script s.json: field \"format\": missing (expected 1)"},
        {"a later format", R"({ "format": 2, "steps": [] })",
         "script s.json: field \"format\": 2 is not a script format this game reads (expected 1)"},
        {"no steps", R"({ "format": 1 })", "script s.json: field \"steps\": expected an array of steps"},
        {"a step that is not an object", Steps(tap + ", 7"),
         "script s.json: step 2: expected an object {\"do\": …}, got a number"},
        {"no do", Steps(R"({ "at": { "screen": [1, 2] } })"),
         "script s.json: step 1: field \"do\": missing (one of …"},
        {"an unknown step", Steps(tap + R"(, { "do": "jump" })"),
         "script s.json: step 2 (\"jump\"): field \"do\": unknown step (one of \"waitScene\", …"},
        {"an unknown field", Steps(R"({ "do": "tap", "at": { "screen": [1, 2] }, "seconds": 1 })"),
         "script s.json: step 1 (\"tap\"): field \"seconds\": unknown field (the fields of \"tap\" are "
         "\"at\")"},
        {"a missing field", Steps(R"({ "do": "waitScene" })"),
         "script s.json: step 1 (\"waitScene\"): field \"scene\": missing"},
        {"a missing point", Steps(R"({ "do": "drag", "from": { "world": [0, 0] } })"),
         "script s.json: step 1 (\"drag\"): field \"to\": missing"},
        {"a wrong type", Steps(R"({ "do": "wait", "seconds": "1" })"),
         "script s.json: step 1 (\"wait\"): field \"seconds\": expected a number of seconds >= 0, got \"1\""},
        {"a negative time",
         Steps(R"({ "do": "drag", "from": { "world": [0, 0] }, "to": { "world": [1, 0] }, "hold": -1 })"),
         "script s.json: step 1 (\"drag\"): field \"hold\": expected a number of seconds >= 0, got -1"},
        {"a timeout of 0", Steps(R"({ "do": "waitTransition", "timeout": 0 })"),
         "script s.json: step 1 (\"waitTransition\"): field \"timeout\": expected a number of seconds > 0, "
         "got 0"},
        {"an empty scene", Steps(R"({ "do": "waitScene", "scene": "" })"),
         "script s.json: step 1 (\"waitScene\"): field \"scene\": an empty name names nothing"},
        {"a point of no kind", Steps(R"({ "do": "tap", "at": {} })"),
         "script s.json: step 1 (\"tap\"): field \"at\": needs one of \"screen\", \"world\", \"object\""},
        {"a point of an unknown kind", Steps(R"({ "do": "tap", "at": { "pixel": [1, 2] } })"),
         "script s.json: step 1 (\"tap\"): field \"at\": needs one of \"screen\", \"world\", \"object\", got "
         "\"pixel\""},
        {"a point of two kinds", Steps(R"({ "do": "tap", "at": { "screen": [1, 2], "world": [0, 0] } })"),
         "script s.json: step 1 (\"tap\"): field \"at\": needs one of \"screen\", \"world\", \"object\", "
         "only one (got "
         "\"screen\" and \"world\")"},
        {"a point of one number", Steps(R"({ "do": "tap", "at": { "world": [1] } })"),
         "script s.json: step 1 (\"tap\"): field \"at\": \"world\" needs two numbers [x, y], got [1]"},
        {"a point off the screen", Steps(R"({ "do": "tap", "at": { "screen": [540, 2000] } })"),
         "script s.json: step 1 (\"tap\"): field \"at\": screen point [540, 2000] is outside the 1080 x 1920 "
         "screen"},
        {"a finger's bad point", Steps(R"({ "do": "press", "fingers": { "a": { "object": "" } } })"),
         "script s.json: step 1 (\"press\"): field \"fingers/a\": \"object\" needs an object's name or path, "
         "got \"\""},
        {"no fingers", Steps(R"({ "do": "move", "fingers": {} })"),
         "script s.json: step 1 (\"move\"): field \"fingers\": expected an object of finger name: point…"},
        {"a finger released twice", Steps(R"({ "do": "release", "fingers": ["a", "a"] })"),
         "script s.json: step 1 (\"release\"): field \"fingers\": finger \"a\" is named twice"},
        {"a save value of no kind", Steps(R"({ "do": "expectSave", "key": "save_stage", "equals": null })"),
         "script s.json: step 1 (\"expectSave\"): field \"equals\": expected a number, true or false, a "
         "string or an "
         "array, got null"},
        {"a log of a number", Steps(R"({ "do": "log", "text": 3 })"),
         "script s.json: step 1 (\"log\"): field \"text\": expected a string, got a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)ParseScript(c.text, "s.json");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            const std::string got = e.what();
            const std::string suffix = "…";
            // The size check comes first because the subtraction is unsigned and would wrap for a
            // message shorter than the 3 bytes of "…". Only a "…" at the very end asks for a
            // comparison of the start; one in the middle, as in {"do": …}, is part of the real
            // message and is compared exactly.
            if (c.message.size() > suffix.size() &&
                c.message.compare(c.message.size() - suffix.size(), suffix.size(), suffix) == 0) {
                const std::string head = c.message.substr(0, c.message.size() - suffix.size());
                // If the message is shorter than the expected start, substr returns what there is,
                // so the comparison fails with the text shown instead of throwing.
                EXPECT_EQ(got.substr(0, head.size()), head) << got;
            } else {
                EXPECT_EQ(got, c.message);
            }
            // This also covers the tail of the messages that were compared by their start alone.
            EXPECT_EQ(got.find('\n'), std::string::npos) << "one line";
        }
    }
}

// An unreadable file raises the same ScriptError as a broken one, so a caller has one type to
// catch for both. The message gives the path as it was passed in.
TEST(ScriptFile, AFileThatCannotBeReadIsNamed) {
    try {
        (void)engine::ReadScript("/nonexistent/play.json");
        ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_STREQ(e.what(), "script /nonexistent/play.json: cannot be read");
    }
}

}  // namespace
