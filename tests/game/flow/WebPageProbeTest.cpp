// What the browser build's page asks the running game (engine/app/WebPage.h), asked here of a
// headless game: where a touch reaches the title's start button, what is loaded and active, saved
// values as the game's table types them (a tampered one reads as nothing), and the answers to
// requests it cannot read.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/app/WebPage.h"
#include "engine/prefs/SaveStore.h"
#include "game/GameTypes.h"
#include "game/flow/ScriptHooks.h"
#include "support/GameRun.h"

namespace {

using Json = nlohmann::json;

// The answer is parsed, which throws on anything but JSON: a reply in plain text fails the test,
// also for the requests that cannot be read.
Json Ask(engine::Harness& game, const std::string& request) {
    return Json::parse(engine::WebPage::Probe(game.GetWorld(), game::GameScriptHooks(), request));
}

TEST(WebPageProbe, AnswersWhatThePageAsksOfTheRunningGame) {
    engine::Harness game(testing_support::FreshGameRun());
    game.GetWorld().LoadSceneAsync(game::kFirstScene);
    ASSERT_TRUE(game.RunUntil([&] { return game.GetWorld().IsSceneLoaded("1 Logo"); }, 10));
    // Leaves time for the opening transition, which the count at the end of the test needs.
    game.Advance(0.5);

    const Json start = Ask(game, R"({"do": "where", "at": {"object": "1 Logo/Canvas Main/Button Start"}})");
    // An error answer has no coordinates, and operator[] on a const Json with an absent key is
    // undefined, so the test stops here.
    ASSERT_FALSE(start.contains("error")) << start.dump();
    const int width = game.GetWorld().display.width, height = game.GetWorld().display.height;
    EXPECT_EQ(start["width"], width);
    EXPECT_EQ(start["height"], height);
    EXPECT_GT(start["x"].get<double>(), 0);
    EXPECT_LT(start["x"].get<double>(), width);
    EXPECT_GT(start["y"].get<double>(), 0);
    EXPECT_LT(start["y"].get<double>(), height / 2.0)
        << "the start button is in the lower half (origin bottom-left)";
    // The request counts from the top of the 1080 x 1920 reference and the answer from the bottom:
    // y = 1920 goes in and about 0 comes back, with a pixel for rounding.
    const Json corner = Ask(game, R"({"do": "where", "at": {"screen": [0, 1920]}})");
    EXPECT_NEAR(corner["y"].get<double>(), 0, 1) << corner.dump() << ": the reference's bottom edge";

    auto& store = *game.GetWorld().Service<engine::SaveStore>();
    store.SetInt("save_stage", 3);
    store.SetString("adsSwitch", "true");
    // One flipped bit written straight to the device leaves a record that exists but no longer
    // verifies; the page must get null and "tampered", not the text.
    std::string record = *store.Device().Get("adsSwitch");
    record[1] ^= 0x01;
    store.Device().Set("adsSwitch", record);

    struct Case {
        const char* request;
        // Compared whole, so a field too many fails as well as a wrong value.
        Json answer;
    };
    // A save request gives null for both a tampered and a missing key, and the state tells them
    // apart. Of the last two requests one is no JSON and the other is JSON but an array; both get
    // the same answer. A list of name and value pairs becomes a JSON object, so {{"active", true}}
    // is {"active": true}.
    const std::vector<Case> cases = {
        {R"({"do": "active", "object": "1 Logo/Canvas Main/Button Start"})", {{"active", true}}},
        {R"({"do": "active", "object": "Canvas Main/No Such Button"})", {{"active", false}}},
        {R"({"do": "scene", "scene": "1 Logo"})", {{"loaded", true}}},
        {R"({"do": "scene", "scene": "2 Menu"})", {{"loaded", false}}},
        {R"({"do": "save", "key": "save_stage"})", {{"value", 3}, {"state", "verified"}}},
        {R"({"do": "save", "key": "adsSwitch"})", {{"value", nullptr}, {"state", "tampered"}}},
        {R"({"do": "save", "key": "teaching_Game[9-9]"})", {{"value", nullptr}, {"state", "missing"}}},
        {R"({"do": "fingers"})", {{"count", 0}}},
        {R"({"do": "music"})", {{"playing", false}}},  // a headless run has no sound device
        {R"({"do": "where", "at": {"object": "Canvas Main/No Such Button"}})",
         {{"error", "no active object \"Canvas Main/No Such Button\""}}},
        {R"({"do": "where", "at": {"world": [1]}})",
         {{"error",
           "\"where\" needs \"at\": {\"object\": path}, {\"world\": [x, y]} or {\"screen\": [x, y]}"}}},
        {R"({"do": "save"})", {{"error", "\"save\" needs \"key\""}}},
        {R"({"do": "fly"})",
         {{"error",
           "unknown request \"fly\" (known: where, active, scene, save, transitions, frames, fingers, "
           "music)"}}},
        {R"(not json)", {{"error", "a request is a JSON object"}}},
        {R"([1, 2])", {{"error", "a request is a JSON object"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ask(game, c.request), c.answer) << c.request;

    const Json frames = Ask(game, R"({"do": "frames"})");
    // Asking does not step the game, so the count is still the current one.
    EXPECT_EQ(frames["frames"], game.GetWorld().time.frameCount);
    EXPECT_GT(Ask(game, R"({"do": "transitions"})")["count"].get<int>(), 0)
        << "the logo's opening transition";
}

}  // namespace
