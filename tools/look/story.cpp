// yamakaze-look-story: opens the story browser headless and saves a picture of each moment a player
// meets there: open and closed chapters side by side, a mid-drag, the window of a reached chapter,
// the window of a chapter not reached yet, the Tengu speaking and the scroll unrolling.
//
//   yamakaze-look-story --out /tmp/look --language English [--width 1080 --height 1920]
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "game/GameTypes.h"
#include "game/state/CellLib.h"
#include "game/story/ConStory.h"
#include "game/story/RecordTenguText.h"
#include "tools/look/LookRun.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App app{"Pictures of the story browser"};
    std::string out = "look";
    std::string language = "ChineseTraditional";
    int width = 1080, height = 1920;
    app.add_option("--out", out, "folder for the pictures");
    app.add_option("--language", language, "saved language for the run");
    app.add_option("--width", width, "screen width in pixels");
    app.add_option("--height", height, "screen height in pixels");
    CLI11_PARSE(app, argc, argv);
    fs::create_directories(out);

    // Static game state is reset before the harness is built, so the browser can't start from
    // leftovers.
    look::FreshRun();
    engine::Harness game(look::PictureOptions(width, height));
    for (const char* name : {"2 Menu", "3 Story CG", "3 Chapter", "Chapter 03"})
        game.GetWorld().RegisterScene(name, [](engine::Scene& s) { s.CreateObject("Stand-in"); });

    // The word story in the name keeps these files apart from the menu's pictures, which may go to
    // the same folder and also begin with the language.
    const auto shot = [&](const std::string& name) {
        game.Step();
        look::SavePicture(game, fs::path(out) / (language + "_story_" + name + ".png"));
    };

    game.Load("3 Story");
    // These frames bring up the save store, which the lines below use without a null check.
    game.Step(2);
    auto* store = game.GetWorld().Service<engine::SaveStore>();
    store->SetString("language", language);
    store->SetInt("save_stage", 12);
    // Chapters 1 and 2 open, chapter 3 with three fragments, the rest untouched.
    std::vector<int> story(60, 0);
    for (int i = 0; i < 10; ++i) story[static_cast<std::size_t>(i)] = 1;
    // Chapter 3 owns entries 10 to 14. Setting 10, 11 and 13 leaves 12 and 14 missing, so the
    // chapter is begun but stays closed.
    for (int i : {10, 11, 13}) story[static_cast<std::size_t>(i)] = 1;
    store->SetIntArray("save_story", story);
    // The browser's saved position. Its x follows the same rule as tmpTargetPosX below: 160 to the
    // left for each chapter after the first, so -160 is chapter 2, -320 chapter 3 and -800 chapter
    // 6.
    store->SetVector3("menuStoryTargetPos", {-160, 0, 15});
    // The browser is closed and loaded again so that it starts from the values just stored; the
    // step in between lets the unload finish.
    game.GetWorld().UnloadSceneAsync("3 Story");
    game.Step();
    game.Load("3 Story");
    game.Step();
    game::CellLib::animOnComplete = true;
    game.Advance(1.0);
    // This pointer belongs to the second load. One taken before the unload would point at a
    // destroyed object.
    auto* browser = game.GetWorld().FindObjectsOfType<game::ConStory>().front();
    shot("01_chapter_2_open");

    auto& script = game.GetWorld().GetSystem<engine::InputSystem>()->Script();
    const float x = static_cast<float>(width) / 2, y = static_cast<float>(height) * 0.45f;
    const int finger = script.Press(engine::InputPoint::Screen({x, y}));
    // At 1080 pixels wide the finger moves 270 pixels left, from 540 to 270, in 30 frames and then
    // rests for 30. The picture falls on frame 33, after the move and well inside the hold.
    script.MoveTo(finger, engine::InputPoint::Screen({x - width * 0.25f, y}), 30).Hold(finger, 30);
    game.Step(32);
    shot("02_mid_drag");
    script.Release(finger);
    game.Advance(1.0);
    browser->tmpTargetPosX = -320;
    browser->MoveButtonTarget(0.3f);
    game.Advance(0.6);
    shot("03_chapter_3_closed");

    // The chapter cards sit under Card Band/Slider, so callers name only the part below it. A path
    // that doesn't exist must not be passed, since the result of Find is not tested.
    auto at = [&](const std::string& path) -> engine::Object& {
        return game.Get("Card Band/Slider").transform.Find(path)->GetObject();
    };
    // Chapter 3 has some of its fragments, so a touch brings up the window of a reached chapter.
    // Chapter 6 has none and gets the tips window further down.
    browser->TouchChapterButton(&at("Chapter 03/Touch"));
    game.Advance(0.3);
    shot("04_turn_window");
    // The window is closed before the browser moves on, so it doesn't cover the next card.
    browser->TurnSceneWindowFun("close");
    browser->tmpTargetPosX = -800;
    browser->MoveButtonTarget(0.3f);
    game.Advance(0.6);
    browser->TouchChapterButton(&at("Chapter 06/Touch"));
    game.Advance(0.3);
    shot("05_tips_window");
    browser->ChapterTipsWindowFun();

    // The Tengu gets one known sentence in each language, so the picture shows the same words
    // whichever language was chosen. This must come before the Tengu is touched. Without the
    // bubble, the lines are left as they are.
    if (engine::Transform* t = game.Get("Canvas Story").transform.Find("Bubble/Text")) {
        auto* lines = t->GetObject().GetComponent<game::RecordTenguText>();
        lines->text_ChineseTraditional = {"集齊一章的五片碎片，故事就會打開。"};
        lines->text_ChineseSimplified = {"集齐一章的五片碎片，故事就会打开。"};
        lines->text_English = {"Gather all five fragments of a chapter and its story opens."};
        lines->text_Japanese = {"一章の五つのかけらをそろえると、物語が開く。"};
    }
    browser->TouchMainButton("Tengu");
    game.Advance(0.5);
    shot("06_tengu_speaking");

    browser->tmpTargetPosX = -160;
    browser->MoveButtonTarget(0.3f);
    game.Advance(0.6);
    browser->TouchChapterButton(&at("Chapter 02/Touch"));
    // Short enough to catch the scroll while it is still opening.
    game.Advance(0.9);
    shot("07_scroll_unrolling");
    return 0;
}
