// The playthrough's route and the save data it expects, for routes of stage lists made up here (so
// that the chapters to come are covered before their stages exist) and for the assets' own stages.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Script.h"
#include "tools/playthrough/Playthrough.h"

namespace {

using engine::Json;
using playthrough::StagePlay;

// The stages "Chapter 01 1" onwards, `count` of them, without props.
std::vector<StagePlay> Stages(int count) {
    std::vector<StagePlay> stages;
    for (int n = 1; n <= count; ++n) {
        StagePlay s;
        // Five stages make a chapter. For n = 6 the chapter is 5 / 5 + 1 = 2 and the stage 5 % 5 +
        // 1 = 1, so the scene is "Chapter 02 1".
        s.chapter = (n - 1) / 5 + 1;
        s.stage = (n - 1) % 5 + 1;
        s.scene = fmt::format("Chapter {:02} {}", s.chapter, s.stage);
        s.solution.stage = s.scene;
        s.solution.props = {{"道具 風 (1)", {1.0f, 2.0f}}};
        stages.push_back(s);
    }
    return stages;
}

// Reduces stages to their scene names, so that two lists can be compared and printed by the test
// macros.
std::vector<std::string> Names(const std::vector<StagePlay>& stages) {
    std::vector<std::string> names;
    for (const auto& s : stages) names.push_back(s.scene);
    return names;
}

// The values of one field of the steps of one kind, in order.
std::vector<std::string> Field(const Json& script, const std::string& kind, const std::string& field) {
    std::vector<std::string> values;
    // The script is const, and a const Json must not be asked for a member it lacks: a step needs
    // "do", and a step of the wanted kind needs the field as well.
    for (const Json& step : script["steps"]) {
        if (step["do"] != kind) continue;
        // A tap's "at" is an object that holds the target's path under "object"; the other fields
        // are taken as they stand.
        const Json& v = field == "at" ? step["at"]["object"] : step[field];
        // Text comes back without quotes and anything else as compact JSON, so a number 50 becomes
        // "50" and a drag's "from" becomes {"object":"..."}. Expected values have to be written in
        // that form.
        values.push_back(v.is_string() ? v.get<std::string>() : v.dump());
    }
    return values;
}

// Matches whole strings, not parts of them. The cast lets the result be compared with plain int
// literals.
int Count(const std::vector<std::string>& values, const std::string& value) {
    return static_cast<int>(std::count(values.begin(), values.end(), value));
}

TEST(PlaythroughRoute, TakesTheStagesInOrderUpToTheFirstMissingOneAndTheChapterBound) {
    std::vector<StagePlay> gap = Stages(8);
    // Index 6 is n = 7, chapter 2 stage 2. "Chapter 02 3" is still in the list, yet the route has
    // to end at "Chapter 02 1", the sixth stage.
    gap.erase(gap.begin() + 6);  // no "Chapter 02 2"
    std::vector<StagePlay> noStart = Stages(4);
    // Without "Chapter 01 1" there is nothing to start from, so the route is empty although three
    // stages remain.
    noStart.erase(noStart.begin());
    std::vector<StagePlay> shuffled = Stages(6);
    // The list now begins with "Chapter 02 1" and ends with "Chapter 01 1"; the route must follow
    // the chapter and stage numbers, not the order it was given.
    std::swap(shuffled[0], shuffled[5]);
    struct Case {
        const char* what;
        std::vector<StagePlay> stages;
        int chapters;
        std::size_t length;
        const char* last;
    };
    // A bound of 0 chapters means no bound. A bound past the end does no harm: seven stages with a
    // bound of three chapters give a route of seven.
    for (const Case& c : std::vector<Case>{{"twenty stages", Stages(20), 0, 20, "Chapter 04 5"},
                                           {"bound to one chapter", Stages(20), 1, 5, "Chapter 01 5"},
                                           {"bound beyond the stages", Stages(7), 3, 7, "Chapter 02 2"},
                                           {"a missing stage", gap, 0, 6, "Chapter 02 1"},
                                           {"no first stage", noStart, 0, 0, ""},
                                           {"out of order", shuffled, 0, 6, "Chapter 02 1"},
                                           {"all sixty", Stages(60), 0, 60, "Chapter 12 5"}}) {
        SCOPED_TRACE(c.what);
        const auto route = playthrough::Route(c.stages, c.chapters);
        ASSERT_EQ(route.size(), c.length);
        // An empty route has no back() to look at, so the "no first stage" case ends with the
        // length check.
        if (route.empty()) continue;
        EXPECT_EQ(route.back().scene, c.last);
        for (std::size_t i = 0; i < route.size(); ++i)
            EXPECT_EQ(route[i].scene, Stages(60)[i].scene) << "stage " << i + 1 << " in order";
    }
}

TEST(PlaythroughScript, OneChapterVisitsEveryScreenInThePlayersOrder) {
    // Twenty stages are offered, but the bound of one chapter leaves five in the route.
    const Json script = playthrough::MakeScript(playthrough::Route(Stages(20), 1), {});
    std::vector<std::string> expected = {"1 Logo", "2 Menu", "3 Chapter"};
    // A stage waits for three scenes: itself, its stage menu and the level select it returns to.
    for (int s = 1; s <= 5; ++s) {
        expected.push_back(fmt::format("Chapter 01 {}", s));
        expected.push_back("4 Game Scene Menu");
        expected.push_back("3 Chapter");
    }
    // The fifth stage's "Next" opens chapter 2's level select; its story button the story of chapter 1.
    for (const char* scene : {"3 Story", "3 Story CG", "3 Story", "2 Menu", "3 Chapter"})
        expected.push_back(scene);
    // The complete list has to match: 3 opening scenes, 5 stages of 3 scenes and 5 scenes at the
    // end make 23.
    EXPECT_EQ(Field(script, "waitScene", "scene"), expected);

    const auto taps = Field(script, "tap", "at");
    // Gives the index of the first tap on an object, or the number of taps when there is none. The
    // left side of an EXPECT_LT below must therefore have been tapped for the check to hold.
    const auto at = [&](const std::string& object) {
        return std::find(taps.begin(), taps.end(), object) - taps.begin();
    };
    EXPECT_LT(at("Canvas Main/Button Start"), at("Canvas Menu/Carousel/Slider/Card Chapter 01"));
    // Four taps lead once round the four languages and back to the first, which is why the
    // expected save holds "ChineseTraditional" again.
    EXPECT_EQ(Count(taps, "Canvas Menu/Settings Panel/Language Switch/Next"), 4);
    EXPECT_EQ(Count(taps, "Canvas Success/SuccessNext"), 5);
    EXPECT_EQ(Count(taps, "Stage/Tengu"), 5);
    // Chapter 1's entry in the story is touched before the menu goes on to chapter 2's card.
    EXPECT_LT(at("Card Band/Slider/Chapter 01/Touch"), at("Canvas Menu/Carousel/Slider/Card Chapter 02"));
    EXPECT_EQ(Count(taps, "House Ad/Panel/Close"), 3) << "after 1-3, 1-4 and 1-5; 1-1 and 1-2 show none";
    EXPECT_EQ(Count(taps, "Teaching教學物件/Panel S0"), 1) << "the first stage's tutorial";
    EXPECT_EQ(Field(script, "expectSave", "key").back(), "teaching_Story[2]") << "checks at the end";
}

// One route length and the save data that playing it has to leave behind.
struct SaveCase {
    const char* what;
    // Also forms the test's name, so two cases must not share a count.
    int stages;
    int saveStage;
    std::vector<int> story;  // the first entries; the rest are 0
    // Text and not a bool, because the save keeps adsSwitch as a string.
    const char* ads;
    // The menu's x moves by -1000 a chapter. Three stages leave it at chapter 1 (-1000), five at
    // chapter 2 (-2000), twenty at chapter 5 (-5000). After sixty the route steps back twelve
    // times from chapter 12, which ends at 0.
    std::vector<float> menuTarget;
    // The x moves by -160 for each chapter after the first: one chapter gives 0, four give 3 *
    // -160 = -480, twelve give 11 * -160 = -1760.
    std::vector<float> storyTarget;
    // A sample of keys, not the full set. After three stages, for example, teaching_Game[1-3] is
    // false while teaching_Game[2-1] is still true.
    std::vector<std::pair<const char*, bool>> flags;
};

class PlaythroughSave : public testing::TestWithParam<SaveCase> {};

TEST_P(PlaythroughSave, IsWhatTheGameWritesAlongTheRoute) {
    const SaveCase& c = GetParam();
    const Json save = playthrough::ExpectedSave(playthrough::Route(Stages(c.stages), 0));
    // The save has one entry for each of the sixty stages, whatever the route's length; the case's
    // shorter list is filled up with zeros.
    std::vector<int> story(60, 0);
    std::copy(c.story.begin(), c.story.end(), story.begin());
    EXPECT_EQ(save["save_stage"], c.saveStage);
    EXPECT_EQ(save["save_story"], Json(story));
    EXPECT_EQ(save["adsSwitch"], c.ads);
    EXPECT_EQ(save["language"], "ChineseTraditional") << "once round the four languages";
    // Compared without a tolerance, which works because the targets are whole numbers that a float
    // holds exactly.
    EXPECT_EQ(save["menuTargetPos"], Json(c.menuTarget));
    EXPECT_EQ(save["menuStoryTargetPos"], Json(c.storyTarget));
    for (const auto& [key, value] : c.flags) EXPECT_EQ(save[key], value) << key;
}

// Entries turn from 2 (collected) to 1 (shown) when their chapter's level select opens again: every
// stage's but a chapter's fifth, after which "Next" opens the next chapter.
std::vector<int> Revealed(int chapters) {
    std::vector<int> story(60, 0);
    // One chapter gives 1, 1, 1, 1, 2. The array has sixty entries, so chapters must not exceed
    // 12.
    for (int n = 0; n < chapters * 5; ++n) story[static_cast<std::size_t>(n)] = n % 5 == 4 ? 2 : 1;
    return story;
}

INSTANTIATE_TEST_SUITE_P(
    Routes, PlaythroughSave,
    testing::Values(
        SaveCase{"three stages",
                 3,
                 3,
                 {1, 1, 1},
                 "true",
                 {-1000, 0, 0},
                 {0, 0, 15},
                 {{"teaching_Game[1-3]", false},
                  {"teaching_Game[2-1]", true},
                  {"teaching_Story[0]", true},
                  {"teaching_StageLevel[1]", false},
                  {"teaching_MainMenu[0]", false}}},
        SaveCase{"one chapter",
                 5,
                 5,
                 Revealed(1),
                 "true",
                 {-2000, 0, 0},
                 {0, 0, 15},
                 {{"teaching_Game[1-2]", false},
                  {"teaching_Story[0]", false},
                  {"teaching_Story[1]", false},
                  {"teaching_Story[2]", false}}},
        SaveCase{"four chapters",
                 20,
                 20,
                 Revealed(4),
                 "true",
                 {-5000, 0, 0},
                 {-480, 0, 15},
                 {{"teaching_Game[4-5]", false}, {"teaching_Game[7-2]", true}, {"teaching_Game[0]", true}}},
        SaveCase{"every stage",
                 60,
                 60,
                 Revealed(12),
                 "false",
                 {0, 0, 0},
                 {-1760, 0, 15},
                 {{"teaching_Game[7-2]", false}, {"teaching_StageLevel[0]", true}, {"music", true}}}),
    [](const testing::TestParamInfo<SaveCase>& info) {
        // GoogleTest allows letters, digits and underscores in the name and wants it unique. The
        // case's description has spaces, so the count is used, as in "3Stages".
        return std::to_string(info.param.stages) + "Stages";
    });

TEST(PlaythroughScript, AdsStopAtTheFiftiethFragmentAndTheLastStageEndsAtTheTitle) {
    const Json script = playthrough::MakeScript(playthrough::Route(Stages(60), 0), {});
    const auto taps = Field(script, "tap", "at");
    // Stages 1 to 49 but the eight that never show one; the 50th turns the ads off before its "Next".
    EXPECT_EQ(Count(taps, "House Ad/Panel/Close"), 49 - 8);
    // The keys and the values come from the same steps in the same order, so position i in one
    // belongs to position i in the other.
    const auto keys = Field(script, "expectSave", "key");
    const auto values = Field(script, "expectSave", "equals");
    // Finds the first check of a key against a value, both as text, or -1 when the script has no
    // such check.
    const auto index = [&](const std::string& key, const std::string& value) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key && values[i] == value) return static_cast<long>(i);
        }
        return -1L;
    };
    const long adsOff = index("adsSwitch", "false");
    // With no such check adsOff would be -1 and this would fail; a missing check for 51 would
    // likewise fail the next line.
    EXPECT_GT(adsOff, index("save_stage", "50")) << "checked on the 50th stage's success screen";
    EXPECT_LT(adsOff, index("save_stage", "51"));
    const auto scenes = Field(script, "waitScene", "scene");
    EXPECT_EQ(Count(scenes, "1 Logo"), 2) << "the ending returns to the title";
    EXPECT_EQ(Count(scenes, "3 Story CG"), 12) << "every chapter's story read";
    EXPECT_EQ(Count(taps, "Canvas Success/SuccessNext"), 59) << "no \"Next\" after the last stage";
    const auto waits = Field(script, "waitActive", "object");
    EXPECT_EQ(Count(waits, "Canvas Success/SuccessNext"), 59);
    EXPECT_EQ(Count(waits, "Canvas Success/ImageEndGame"), 1) << "the last stage ends in the ending picture";
    // Back at the menu, which opens on chapter 12: twelve steps back to the story card, then the card.
    const auto title = std::find(taps.rbegin(), taps.rend(), "Canvas Main/Button Start");
    // The reverse search stops at the last tap on the start button, so the range from rbegin to it
    // holds the taps made after the return to the title.
    EXPECT_EQ(std::count(taps.rbegin(), title, "Canvas Menu/Button Left"), 12);
    EXPECT_EQ(Count(taps, "Canvas Menu/Carousel/Slider/Card Story"), 1);

    const Json twenty = playthrough::MakeScript(playthrough::Route(Stages(20), 0), {});
    EXPECT_EQ(Count(Field(twenty, "waitScene", "scene"), "1 Logo"), 1) << "no ending before the last stage";
    // Twenty stages do not reach the fiftieth fragment, so the check made on a success screen is
    // absent and the one at the end remains.
    EXPECT_EQ(Count(Field(twenty, "expectSave", "key"), "adsSwitch"), 1) << "only the final check";
}

TEST(PlaythroughScript, ReadsAsAScriptFileForEveryRoute) {
    // The route of 0 stages counts as well: its script still has to parse and take pictures.
    for (int stages : {0, 3, 5, 20, 60}) {
        SCOPED_TRACE(std::to_string(stages) + " stages");
        playthrough::ScriptOptions options;
        // Becomes the folder part of the picture names, as in "shots/001-title.png".
        options.screenshots = "shots";
        const Json script = playthrough::MakeScript(playthrough::Route(Stages(stages), 0), options);
        engine::Script read;
        EXPECT_NO_THROW(read = engine::ParseScript(script.dump(), "playthrough.json"));
        // Equal counts show that the parser dropped no step on the way.
        EXPECT_EQ(read.steps.size(), script["steps"].size());
        const auto shots = Field(script, "screenshot", "file");
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(shots.front(), "shots/001-title.png");
        // The last picture's name must not have been used by an earlier one, which would then be
        // overwritten.
        EXPECT_EQ(Count(shots, shots.back()), 1) << "every picture in a file of its own";
    }
}

TEST(PlaythroughAssets, EveryStageFileIsOnTheRouteWithItsSolution) {
    const auto stages = playthrough::StagesFromAssets(YAMAKAZE_ASSETS_DIR);
    const auto route = playthrough::Route(stages, 0);
    // The route stops at the first missing stage, so equal lists prove both that there is no gap
    // and that the assets are listed in playing order.
    EXPECT_EQ(Names(route), Names(stages)) << "the stages under assets/stages run from 1-1 without a gap";
    const Json script = playthrough::MakeScript(route, {});
    // "from" is an object, so Field returns it as JSON text; the comparison below therefore spells
    // out the braces and quotes round the prop's name.
    const auto targets = Field(script, "drag", "from");
    for (const StagePlay& s : route) {
        SCOPED_TRACE(s.scene);
        EXPECT_FALSE(s.solution.props.empty());
        for (const auto& p : s.solution.props)
            EXPECT_GE(Count(targets, "{\"object\":\"" + p.name + "\"}"), 1);
    }
    const auto ringStage = std::find_if(route.begin(), route.end(),
                                        [](const StagePlay& s) { return s.scene == "Chapter 01 2"; });
    // Ends the test before the iterator is dereferenced, should the stage be absent.
    ASSERT_NE(ringStage, route.end());
    EXPECT_EQ(ringStage->firstRings.size(), 3u) << "the guide line's three rings";
}

// Played in a headless game: the route without stages (title, tour, languages, checks) passes; the
// same with one save value the game does not write fails at that step, naming it.
TEST(PlaythroughRun, PassesWhenTheGameDoesWhatItMustAndNamesTheStepWhereItDoesNot) {
    // An empty route leaves the parts that need no stage, so this test does not depend on any
    // stage's solution.
    const Json script = playthrough::MakeScript({}, {});
    std::ostringstream progress;
    const playthrough::RunResult passed = playthrough::Play(script, {}, progress);
    EXPECT_TRUE(passed.passed) << passed.failure << "\n" << progress.str();
    // The progress has to quote the value found in the game, not merely say that the step passed.
    EXPECT_NE(progress.str().find("expectSave language: ok (game "), std::string::npos) << progress.str();

    // The same with a long frame now and then, as on a phone that drops frames: the menus keep up.
    playthrough::RunOptions stutter;
    // The script is the same one that has just passed, so a failure here points at the frame
    // times.
    stutter.stutterEvery = 13;
    stutter.stutterSeconds = 0.25f;
    std::ostringstream stuttered;
    const playthrough::RunResult slow = playthrough::Play(script, stutter, stuttered);
    EXPECT_TRUE(slow.passed) << slow.failure << "\n" << stuttered.str();

    Json wrong = script;
    // Holds the number of the altered step counted from 1, as the failure message counts, and 0
    // while none is found. It also ends the loop, so one step is changed at most.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < wrong["steps"].size() && !changed; ++i) {
        Json& step = wrong["steps"][i];
        if (step["do"] == "expectSave" && step["key"] == "language") {
            step["equals"] = "English";  // the first step of the switch gives "ChineseSimplified"
            changed = i + 1;
        }
    }
    // Without an altered step the run below would be the passing one again and would prove
    // nothing.
    ASSERT_NE(changed, 0u);
    std::ostringstream ignored;
    const playthrough::RunResult failed = playthrough::Play(wrong, {}, ignored);
    EXPECT_FALSE(failed.passed);
    // The message must give both the number and the kind of the step: index 11 in the array is
    // reported as step 12.
    EXPECT_NE(failed.failure.find(fmt::format("step {} (\"expectSave\")", changed)), std::string::npos)
        << failed.failure;
    EXPECT_NE(failed.failure.find("ChineseSimplified"), std::string::npos) << failed.failure;
}

}  // namespace
