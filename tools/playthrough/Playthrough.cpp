#include "tools/playthrough/Playthrough.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/app/Harness.h"
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "game/GameTypes.h"
#include "game/flow/ScriptHooks.h"
#include "game/state/SaveKeys.h"
#include "game/state/Tutorials.h"

namespace playthrough {

namespace fs = std::filesystem;
using engine::Json;

namespace {

// Real seconds a whole run may take before it counts as stuck.
constexpr double kRunLimitSeconds = 3 * 3600;

constexpr int kChapters = 12;
constexpr int kStagesPerChapter = 5;
constexpr int kStages = kChapters * kStagesPerChapter;

// Scene names.
constexpr const char* kTitle = "1 Logo";
constexpr const char* kMenu = "2 Menu";
constexpr const char* kLevelSelect = "3 Chapter";
constexpr const char* kStoryBrowser = "3 Story";
constexpr const char* kReader = "3 Story CG";
constexpr const char* kStageMenu = "4 Game Scene Menu";

// The controls, by their paths in their scenes.
constexpr const char* kStartButton = "Canvas Main/Button Start";
constexpr const char* kMenuLeft = "Canvas Menu/Button Left";
constexpr const char* kMenuRight = "Canvas Menu/Button Right";
constexpr const char* kStoryCard = "Canvas Menu/Carousel/Slider/Card Story";
constexpr const char* kSettingsButton = "Canvas Menu/Bottom Bar/Settings";
constexpr const char* kLanguageNext = "Canvas Menu/Settings Panel/Language Switch/Next";
constexpr const char* kSettingsClose = "Canvas Menu/Settings Panel/Close";
constexpr const char* kLevelStory = "Canvas Chapter/Story";
constexpr const char* kStoryLeft = "Canvas Story/Button Left";
constexpr const char* kStoryRight = "Canvas Story/Button Right";
constexpr const char* kStoryTengu = "Canvas Story/BOOK";
constexpr const char* kStoryBack = "Canvas Story/Back";
constexpr const char* kReaderText = "Canvas Story CG/Scroll View";
constexpr const char* kReaderPictureMode = "Button Picture";
constexpr const char* kReaderPicture = "Picture";
constexpr const char* kReaderBack = "Button Back";
constexpr const char* kTengu = "Stage/Tengu";
constexpr const char* kLeverStop = "Canvas Menu/Lever/Rod A";
constexpr const char* kLeverPlay = "Canvas Menu/Lever/Rod C";
constexpr const char* kSuccessNext = "Canvas Success/SuccessNext";
constexpr const char* kEndingPicture = "Canvas Success/ImageEndGame";
constexpr const char* kAdClose = "House Ad/Panel/Close";
constexpr const char* kTutorial = "Teaching教學物件";
constexpr const char* kGuideLine = "引導線";

// The languages in the order the settings panel's "next" button steps through them.
constexpr std::array<const char*, 4> kLanguageCycle = {"ChineseSimplified", "English", "Japanese",
                                                       "ChineseTraditional"};
// Stages after which "Next" never shows an interstitial ad.
constexpr std::array<const char*, 8> kNoAdStages = {"Chapter 01 1", "Chapter 01 2", "Chapter 02 1",
                                                    "Chapter 02 2", "Chapter 03 1", "Chapter 03 2",
                                                    "Chapter 04 1", "Chapter 04 2"};

// Game seconds, with a margin over what the game takes.
constexpr double kTransitionTimeout = 20;
constexpr double kMenuTour = 5.6;          // the first-visit glide from chapter 12 to chapter 1 (5 s)
constexpr double kStoryTour = 5.6;         // the story browser's first-visit glide (5 s)
constexpr double kSlide = 0.7;             // a carousel or story slider move of 0.5 s
constexpr double kPanelFade = 0.4;         // a menu panel's fade of 0.2 s
constexpr double kOpening = 1.0;           // "Play" at once, the input open 0.3 s later
constexpr double kTitleCardOpening = 6.6;  // a chapter's first stage: the 5.5 s title card first
constexpr double kPanelSettle = 0.5;       // after a tutorial panel appears, before it is tapped
constexpr double kButtonsFade = 0.7;       // the success buttons' fade-in of 0.5 s
constexpr double kReaderFade = 0.4;        // the reader's mode fade of 0.2 s
constexpr double kLever = 1.0;             // the pause and resume animations (0.3 s, in real time)
constexpr double kReaction = 0.2;          // after a scene has opened, before the first touch
constexpr double kDragSeconds = 0.4;
constexpr double kDragHold = 0.05;
constexpr double kSuccessSequence = 30;  // from the goal to the success buttons, at most
constexpr double kEnding = 100;          // the ending (3 s + 62 s) and the way to the title

std::string TwoDigits(int n) {
    return fmt::format("{:02}", n);
}
std::string Backdrop(int chapter) {
    return "Chapter " + TwoDigits(chapter);
}
std::string StageScene(int chapter, int stage) {
    return fmt::format("Chapter {:02} {}", chapter, stage);
}

Json Object(const std::string& path) {
    return {{"object", path}};
}
Json World(engine::Vec2 p) {
    const auto round2 = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
    return {{"world", {round2(p.x), round2(p.y)}}};
}
Json Vector(float x, float y, float z) {
    return Json::array({x, y, z});
}

// What the game keeps in its save data, followed along the route.
struct SaveModel {
    int saveStage = 0;
    std::vector<int> story = std::vector<int>(kStages, 0);
    std::map<std::string, bool> flags;
    std::string language = game::save::kDefaultLanguage;
    std::string ads = "true";
    std::array<float, 3> menuTarget{0, 0, 0};
    std::array<float, 3> storyTarget{0, 0, 15};

    SaveModel() {
        for (const char* key : game::save::kTrueByDefault) flags[key] = true;
    }
    int Collected() const { return game::save::CollectedFragments(story); }
    // The level select of a chapter reveals the fragments collected since its last visit.
    void OpenLevelSelect(int chapter) {
        for (int s = 0; s < kStagesPerChapter; ++s) {
            int& entry = story[static_cast<std::size_t>((chapter - 1) * kStagesPerChapter + s)];
            if (entry == 2) entry = 1;
        }
    }
    // A won stage with all its fragments.
    void Win(const StagePlay& s) {
        const int n = (s.chapter - 1) * kStagesPerChapter + s.stage;
        if (saveStage < n) saveStage += 1;
        int& entry = story[static_cast<std::size_t>(n - 1)];
        if (entry == 0) entry = 2;
        if (Collected() >= game::save::kFragmentsForNoAds) ads = "false";
        if (const game::StageTutorial* t = game::TutorialOf(s.scene)) flags[t->flag] = false;
    }
    Json StoryJson() const { return Json(story); }
};

class ScriptWriter {
public:
    explicit ScriptWriter(const ScriptOptions& options) : options_(options) {}

    Json Take() { return {{"format", 1}, {"steps", std::move(steps_)}}; }
    const SaveModel& Save() const { return save_; }

    void Play(const std::vector<StagePlay>& route) {
        Log("the title");
        Step({{"do", "waitScene"}, {"scene", kTitle}, {"timeout", kTransitionTimeout}});
        Wait(1.0);  // the title opens its touches on its first frames
        Shot("title");
        Tap(kStartButton);
        Open(kMenu);
        MenuTour();
        LanguageCycle();

        int menuChapter = 1;  // the card the carousel shows when the menu opens
        std::size_t i = 0;
        while (i < route.size()) {
            const int chapter = route[i].chapter;
            TapChapterCard(chapter, menuChapter);
            Open(kLevelSelect);
            save_.OpenLevelSelect(chapter);
            for (; i < route.size() && route[i].chapter == chapter; ++i) {
                PlayStage(route[i]);
                if (route[i].stage == kStagesPerChapter && chapter == kChapters) {
                    Ending();
                    ReadStoryFromMenu(chapter, menuChapter);
                    Checks();
                    return;
                }
                Next(route[i]);
            }
            if (route[i - 1].stage != kStagesPerChapter) {
                // The stages stop inside the chapter: "Next" has returned to its level select.
                Checks();
                return;
            }
            // "Next" after the fifth stage has opened the next chapter's level select.
            const int next = chapter + 1;
            save_.OpenLevelSelect(next);
            save_.menuTarget = {-1000.0f * static_cast<float>(next), 0, 0};
            menuChapter = next;
            ReadStoryFromLevelSelect(chapter, next);
        }
        // The stages stop at a chapter's end: the next chapter's card and its level select.
        const int next = route.empty() ? 1 : route.back().chapter + 1;
        if (!route.empty() && next <= kChapters) {
            TapChapterCard(next, menuChapter);
            Open(kLevelSelect);
            save_.OpenLevelSelect(next);
        }
        Checks();
    }

private:
    void Step(Json step) { steps_.push_back(std::move(step)); }
    void Log(const std::string& text) { Step({{"do", "log"}, {"text", text}}); }
    void Wait(double seconds) { Step({{"do", "wait"}, {"seconds", seconds}}); }
    void Tap(const std::string& object) { Step({{"do", "tap"}, {"at", Object(object)}}); }
    void WaitActive(const std::string& object, double timeout) {
        Step({{"do", "waitActive"}, {"object", object}, {"timeout", timeout}});
    }
    void Expect(const std::string& key, Json value) {
        Step({{"do", "expectSave"}, {"key", key}, {"equals", std::move(value)}});
    }
    void Shot(const std::string& what) {
        if (options_.screenshots.empty()) return;
        std::string name = what;
        std::replace(name.begin(), name.end(), ' ', '_');
        const fs::path file = options_.screenshots / fmt::format("{:03}-{}.png", ++shots_, name);
        Step({{"do", "screenshot"}, {"file", file.string()}});
    }
    // After a control that changes the scene: the new scene there and its transition finished.
    void Open(const std::string& scene) {
        Step({{"do", "waitScene"},
              {"scene", scene},
              {"timeout", scene == kTitle ? kEnding : kTransitionTimeout}});
        Step({{"do", "waitTransition"}, {"timeout", kTransitionTimeout}});
        // The scene's controller opens its touches when it sees the transition end, on its next
        // frame; a player takes longer than that to reach for a control.
        Wait(kReaction);
        Shot(scene);
    }

    // The first visit glides from chapter 12 to chapter 1 with the arrows' hint marks shown; a
    // player waits for it, then tries the arrows (which takes the marks away).
    void MenuTour() {
        Log("the main menu's first-visit tour");
        Wait(kMenuTour);
        Tap(kMenuRight);
        Wait(kSlide);
        Tap(kMenuLeft);
        Wait(kSlide);
        save_.flags["teaching_MainMenu[0]"] = false;
        save_.menuTarget = {-1000, 0, 0};
        Expect("teaching_MainMenu[0]", false);
        Expect(game::save::kMenuTargetPos, Vector(-1000, 0, 0));
    }

    void LanguageCycle() {
        Log("the settings panel: the language once round");
        Tap(kSettingsButton);
        Wait(kPanelFade);
        Shot("settings");
        for (const char* language : kLanguageCycle) {
            Tap(kLanguageNext);
            Wait(0.1);
            Expect(game::save::kLanguage, language);
        }
        save_.language = kLanguageCycle.back();
        Tap(kSettingsClose);
        Wait(kPanelFade);
    }

    // Brings the chapter's card to the centre with the arrows, then opens it.
    void TapChapterCard(int chapter, int& shown) {
        Log("chapter " + std::to_string(chapter) + ": its card on the carousel");
        Wait(kSlide);  // the carousel settles where it opened
        for (; shown < chapter; ++shown) {
            Tap(kMenuRight);
            Wait(kSlide);
        }
        for (; shown > chapter; --shown) {
            Tap(kMenuLeft);
            Wait(kSlide);
        }
        save_.menuTarget = {-1000.0f * static_cast<float>(chapter), 0, 0};
        Tap("Canvas Menu/Carousel/Slider/Card " + Backdrop(chapter));
    }

    void PlayStage(const StagePlay& s) {
        Log("stage " + s.scene);
        Tap("Canvas Chapter/Stage " + std::to_string(s.stage));
        save_.flags["teaching_StageLevel[1]"] = false;
        Step({{"do", "waitScene"}, {"scene", s.scene}, {"timeout", kTransitionTimeout}});
        Step({{"do", "waitScene"}, {"scene", kStageMenu}, {"timeout", kTransitionTimeout}});
        Step({{"do", "waitTransition"}, {"timeout", kTransitionTimeout}});
        Shot(s.scene);
        const double opening = s.stage == 1 ? kTitleCardOpening : kOpening;
        const bool pending = save_.flags.count(TutorialFlag(s)) && save_.flags[TutorialFlag(s)];
        const game::StageTutorial* tutorial = game::TutorialOf(s.scene);
        bool placed = false;
        if (tutorial && pending && s.scene == "Chapter 01 1") {
            FirstStageWalkthrough(opening);
        } else if (tutorial && pending && !s.firstRings.empty()) {
            RingsWalkthrough(s, opening);
            placed = true;
        } else if (tutorial && pending && tutorial->kind == game::StageTutorial::Kind::Hint) {
            WaitActive(Panel("S1"), opening + 10);
            Wait(kPanelSettle);
            Tap(Panel("S1"));
            Wait(0.2);
        } else {
            Wait(opening);
        }
        if (!placed) {
            for (const auto& p : s.solution.props) Drag(p);
        }
        Shot(s.scene + " set");
        Lever();
        Tap(kTengu);
        // The success buttons; after the last stage of all there are none, the ending picture instead.
        const bool last = s.chapter == kChapters && s.stage == kStagesPerChapter;
        WaitActive(last ? kEndingPicture : kSuccessNext, s.solution.timeLimit + kSuccessSequence);
        save_.Win(s);
        Expect(game::save::kSaveStage, save_.saveStage);
        Expect(game::save::kSaveStory, save_.StoryJson());
        if (tutorial) Expect(tutorial->flag, false);
        if (save_.ads == "false" && !adsOffChecked_) {
            Expect(game::save::kAdsSwitch, "false");
            adsOffChecked_ = true;
        }
    }

    static std::string TutorialFlag(const StagePlay& s) {
        const game::StageTutorial* t = game::TutorialOf(s.scene);
        return t ? t->flag : "";
    }
    static std::string Panel(const std::string& path) { return std::string(kTutorial) + "/" + path; }

    void TapPanel(const std::string& path, double timeout) {
        WaitActive(Panel(path), timeout);
        Tap(Panel(path));
    }

    // The first stage's tutorial: panels tapped one after the other (two of them freeze the stage,
    // so nothing waits in game time between them); the last but one resets the stage.
    void FirstStageWalkthrough(double opening) {
        Log("the first stage's tutorial");
        WaitActive(Panel("Panel S0"), opening + 10);
        Wait(kPanelSettle);
        Tap(Panel("Panel S0"));
        TapPanel("Group S1/Item 0", 5);
        TapPanel("Group S1/Item 2", 5);
        TapPanel("Group S3/Item 0", 5);
        TapPanel("Group S3/Item 3", 5);
        WaitActive(Panel("Panel S5"), 5);
        Wait(kPanelSettle);  // the stage's reset
        Tap(Panel("Panel S5"));
        Wait(0.2);
    }

    // The ring tutorial: the props into the first rings, the panels that follow (one comes after a
    // delay), then the second placement, whose props go where the solution puts them.
    void RingsWalkthrough(const StagePlay& s, double opening) {
        Log("the ring tutorial of " + s.scene);
        WaitActive(Panel("S1"), opening + 10);
        Wait(kPanelSettle);
        Tap(Panel("S1"));
        Wait(0.2);
        for (const auto& p : s.firstRings) Drag(p);
        TapPanel("S2", 5);
        TapPanel("S3", 10);  // 5 s after S2
        TapPanel("S4", 5);   // 1.5 s after S3
        Wait(0.2);
        // The second placement: what the solution puts elsewhere than the first rings.
        for (const auto& p : s.solution.props) {
            const auto ring = std::find_if(s.firstRings.begin(), s.firstRings.end(),
                                           [&](const auto& r) { return r.name == p.name; });
            if (ring == s.firstRings.end() || (ring->position - p.position).Length() > 0.01f) Drag(p);
        }
        TapPanel("S5", 5);
        Wait(0.2);
    }

    // The lever to Stop (the pause panel comes down, time stands still) and back to Play: the stage
    // must give the props and the Tengu back as they were.
    void Lever() {
        Tap(kLeverStop);
        Wait(kLever);
        Tap(kLeverPlay);
        Wait(kLever);
    }

    void Drag(const stagecheck::PropPlacement& p) {
        Step({{"do", "drag"},
              {"from", Object(p.name)},
              {"to", World(p.position)},
              {"seconds", kDragSeconds},
              {"hold", kDragHold}});
        Wait(0.1);
    }

    // "Next" on the success screen, and the ad it may bring up closed once the next scene is shown.
    void Next(const StagePlay& s) {
        Wait(kButtonsFade);
        Shot(s.scene + " success");
        const bool ad = save_.ads == "true" &&
                        std::find(kNoAdStages.begin(), kNoAdStages.end(), s.scene) == kNoAdStages.end();
        Tap(kSuccessNext);
        Open(kLevelSelect);
        if (s.stage < kStagesPerChapter) save_.OpenLevelSelect(s.chapter);
        if (ad) {
            WaitActive(kAdClose, 10);
            Tap(kAdClose);
            Wait(0.2);
        }
    }

    // The story of a chapter just completed, from the level select of the next chapter: the story
    // button, the browser, the chapter's card, the reader; then back to the main menu.
    void ReadStoryFromLevelSelect(int chapter, int levelSelectChapter) {
        Log("the story of chapter " + std::to_string(chapter));
        Tap(kLevelStory);
        const int opensOn = levelSelectChapter;
        save_.storyTarget = {160.0f - 160.0f * static_cast<float>(opensOn), 0, 15};
        Browse(chapter, opensOn);
        Tap(kStoryBack);
        Open(kMenu);
    }

    // After the ending: the title's start, the story card of the carousel, then as above.
    // After the ending: the title's start, the carousel brought back to the story card (it opens on
    // the chapter last shown), the story card, then as above.
    void ReadStoryFromMenu(int chapter, int shown) {
        Tap(kStartButton);
        Open(kMenu);
        Wait(kSlide);
        for (; shown > 0; --shown) {
            Tap(kMenuLeft);
            Wait(kSlide);
        }
        save_.menuTarget = {0, 0, 0};
        Tap(kStoryCard);
        const int opensOn = static_cast<int>(std::lround(-save_.storyTarget[0] / 160.0f)) + 1;
        Log("the story of chapter " + std::to_string(chapter));
        Browse(chapter, opensOn);
        Tap(kStoryBack);
        Open(kMenu);
    }

    void Browse(int chapter, int opensOn) {
        Open(kStoryBrowser);
        int shown = opensOn;
        if (save_.flags["teaching_Story[0]"]) {
            // The first visit glides from chapter 12 to chapter 1.
            Wait(kStoryTour);
            shown = 1;
            save_.flags["teaching_Story[0]"] = false;
        } else {
            Wait(kSlide);
        }
        if (save_.flags["teaching_Story[1]"]) {
            Tap(kStoryTengu);  // the Tengu's hint: it speaks a line
            Wait(0.5);
            save_.flags["teaching_Story[1]"] = false;
        }
        for (; shown > chapter; --shown) {
            Tap(kStoryLeft);
            Wait(kSlide);
        }
        for (; shown < chapter; ++shown) {
            Tap(kStoryRight);
            Wait(kSlide);
        }
        save_.storyTarget = {-160.0f * static_cast<float>(chapter - 1), 0, 15};
        Tap("Card Band/Slider/" + Backdrop(chapter) + "/Touch");
        save_.flags["teaching_Story[2]"] = false;
        Open(kReader);
        // The reader: the text scrolled up, the picture alone, the text again, back.
        Step({{"do", "drag"},
              {"from", Object(kReaderText)},
              {"to", {{"screen", {540, 500}}}},
              {"seconds", 0.5}});
        Wait(0.5);
        Shot("reader scrolled");
        Tap(kReaderPictureMode);
        Wait(kReaderFade);
        Shot("reader picture");
        Tap(kReaderPicture);
        Wait(kReaderFade);
        Tap(kReaderBack);
        Open(kStoryBrowser);
        Wait(kSlide);
    }

    // After the last stage the ending picture, then the title.
    // After the last stage: the ending picture (already shown), then the way back to the title.
    void Ending() {
        Log("the ending");
        Shot("ending");
        Open(kTitle);
    }

    void Checks() {
        Log("the save data");
        const Json expected = ExpectedSaveOf(save_);
        for (const auto& [key, value] : expected.items()) Expect(key, value);
    }

public:
    static Json ExpectedSaveOf(const SaveModel& save) {
        Json j = Json::object();
        j[game::save::kSaveStage] = save.saveStage;
        j[game::save::kSaveStory] = save.StoryJson();
        j[game::save::kLanguage] = save.language;
        j[game::save::kAdsSwitch] = save.ads;
        j[game::save::kMenuTargetPos] = Vector(save.menuTarget[0], save.menuTarget[1], save.menuTarget[2]);
        j[game::save::kMenuStoryTargetPos] =
            Vector(save.storyTarget[0], save.storyTarget[1], save.storyTarget[2]);
        for (const auto& [key, value] : save.flags) j[key] = value;
        return j;
    }

private:
    const ScriptOptions options_;
    Json steps_ = Json::array();
    SaveModel save_;
    int shots_ = 0;
    bool adsOffChecked_ = false;
};

// The rings of a ring tutorial (its guide line's zones "2 (k)"), for the props "道具 風 Wind (k)".
std::vector<stagecheck::PropPlacement> RingsOf(const fs::path& stageFile) {
    const Json stage = engine::ReadJsonFile(stageFile);
    std::vector<stagecheck::PropPlacement> rings;
    if (!stage.contains("objects")) return rings;
    const auto at = [](const Json& o) {
        const Json& p = o.at("position");
        return engine::Vec2{p.at(0).get<float>(), p.at(1).get<float>()};
    };
    for (const Json& o : stage["objects"]) {
        if (o.value("name", "") != kTutorial || !o.contains("children")) continue;
        for (const Json& guide : o["children"]) {
            if (guide.value("name", "") != kGuideLine || !guide.contains("children")) continue;
            const engine::Vec2 origin = at(guide);
            for (int k = 1; k <= 3; ++k) {
                for (const Json& zone : guide["children"]) {
                    if (zone.value("name", "") != fmt::format("2 ({})", k)) continue;
                    const engine::Vec2 local = at(zone);
                    rings.push_back(
                        {fmt::format("道具 風 Wind ({})", k), {origin.x + local.x, origin.y + local.y}});
                }
            }
        }
    }
    return rings;
}

}  // namespace

std::vector<StagePlay> StagesFromAssets(const fs::path& assets) {
    std::vector<StagePlay> stages;
    const engine::AssetDatabase db(assets);
    for (const std::string& scene : stagecheck::StageScenes(assets)) {
        StagePlay s;
        s.scene = scene;
        if (scene.size() != 12 || scene.rfind("Chapter ", 0) != 0)
            throw std::runtime_error("\"" + scene + "\" is not a stage name (\"Chapter CC S\")");
        s.chapter = std::stoi(scene.substr(8, 2));
        s.stage = std::stoi(scene.substr(11, 1));
        s.solution = stagecheck::ReadSolution(stagecheck::SolutionFile(assets, scene));
        s.firstRings = RingsOf(db.ScenePath(scene));
        stages.push_back(std::move(s));
    }
    return stages;
}

std::vector<StagePlay> Route(const std::vector<StagePlay>& stages, int chapters) {
    std::vector<StagePlay> route;
    for (int n = 1; n <= kStages; ++n) {
        const int chapter = (n - 1) / kStagesPerChapter + 1;
        if (chapters > 0 && chapter > chapters) break;
        const std::string name = StageScene(chapter, (n - 1) % kStagesPerChapter + 1);
        const auto s =
            std::find_if(stages.begin(), stages.end(), [&](const StagePlay& p) { return p.scene == name; });
        if (s == stages.end()) break;
        route.push_back(*s);
    }
    return route;
}

Json MakeScript(const std::vector<StagePlay>& route, const ScriptOptions& options) {
    ScriptWriter writer(options);
    writer.Play(route);
    return writer.Take();
}

Json ExpectedSave(const std::vector<StagePlay>& route) {
    ScriptWriter writer(ScriptOptions{});
    writer.Play(route);
    return ScriptWriter::ExpectedSaveOf(writer.Save());
}

RunResult Play(const Json& script, const RunOptions& options, std::ostream& progress) {
    game::RegisterGameTypes();
    game::ResetForFreshRun();
    engine::HarnessOptions h;
    h.seed = options.seed;
    h.dataDir = options.dataDir;
    h.render = options.render;
    h.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
    engine::Harness game(h);
    engine::ScriptRunner runner(engine::ParseScript(script.dump(), "playthrough"), game::GameScriptHooks(),
                                &progress);
    game.GetWorld().LoadSceneAsync(game::kFirstScene);
    RunResult result;
    try {
        if (options.stutterEvery > 0) {
            // Every stutterEvery-th frame lasts stutterSeconds, as on a phone that drops frames.
            const double end = game.GetWorld().time.unscaledTime + kRunLimitSeconds;
            for (long frame = 1; runner.Frame(game.GetWorld()) == engine::ScriptRunner::State::Running;
                 ++frame) {
                if (game.GetWorld().time.unscaledTime >= end) {
                    runner.Interrupt("time ran out");
                    break;
                }
                if (frame % options.stutterEvery == 0)
                    game.GetWorld().Tick(options.stutterSeconds);
                else
                    game.Step();
            }
            result.passed = runner.GetState() == engine::ScriptRunner::State::Passed;
        } else {
            result.passed = game.RunScript(runner, kRunLimitSeconds);
        }
        result.failure = runner.Failure();
    } catch (const std::exception& e) {
        // The harness stops at the first error the game logs or raises.
        result.passed = false;
        result.failure =
            fmt::format("script playthrough: step {}: the game failed: {}", runner.StepNumber(), e.what());
    }
    return result;
}

}  // namespace playthrough
