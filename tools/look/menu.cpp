// yamakaze-look-menu: opens the main menu headless and saves a picture of each moment a player
// meets there: the carousel on chapter 1, a card mid-drag, a locked chapter, the story card, the
// about, guide and settings panels, the reset check and the pop-up window, in one language.
//
//   yamakaze-look-menu --out /tmp/look --language English [--width 1080 --height 1920]
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Harness.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/front/ConMenuX.h"
#include "game/state/CellLib.h"
#include "tools/look/LookRun.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App app{"Pictures of the main menu"};
    std::string out = "look";
    std::string language = "ChineseTraditional";
    int width = 1080, height = 1920;
    app.add_option("--out", out, "folder for the pictures");
    app.add_option("--language", language, "saved language for the run");
    app.add_option("--width", width, "screen width in pixels");
    app.add_option("--height", height, "screen height in pixels");
    CLI11_PARSE(app, argc, argv);
    fs::create_directories(out);

    // The reset comes before the harness is built, so that the world starts from clean state.
    look::FreshRun();
    engine::Harness game(look::PictureOptions(width, height));
    // Scenes the menu can lead to are registered with a single object each, so that a request for
    // one finds something small to load.
    for (const char* name : {"1 Logo", "3 Chapter", "3 Story", "Chapter 01", "Chapter 02"})
        game.GetWorld().RegisterScene(name, [](engine::Scene& s) { s.CreateObject("Stand-in"); });

    // One frame is stepped before saving, so a change made just before the call is in the picture.
    // The language leads the name, as in English_02_chapter_1.png, so runs in several languages
    // can share a folder.
    const auto shot = [&](const std::string& name) {
        game.Step();
        look::SavePicture(game, fs::path(out) / (language + "_" + name + ".png"));
    };
    // The path is relative to Canvas Menu and must exist, since the result of Find is followed at
    // once.
    const auto at = [&](const std::string& path) -> engine::Object& {
        return game.Get("Canvas Menu").transform.Find(path)->GetObject();
    };

    // The menu is loaded twice. The first load brings the save store up so that values can be
    // written; the second lets the menu start from those values.
    game.Load("2 Menu");
    game.Step(2);
    auto* store = game.GetWorld().Service<engine::SaveStore>();
    store->SetString("language", language);
    store->SetInt("save_stage", 7);
    std::vector<int> story(60, 0);
    // Twelve entries at five a chapter make chapters 1 and 2 complete and leave chapter 3 with
    // two.
    for (int i = 0; i < 12; ++i) story[static_cast<std::size_t>(i)] = 1;
    store->SetIntArray("save_story", story);
    game.GetWorld().UnloadSceneAsync("2 Menu");
    // The step lets the asynchronous unload go through before the same scene is loaded again.
    game.Step();
    game.Load("2 Menu");
    game.Step();
    game::CellLib::animOnComplete = true;
    game.Advance(2.0);
    shot("01_tour_gliding");
    game.Advance(4.0);
    shot("02_chapter_1");
    // Looked up after the second load, because the first load's menu object is gone with its
    // scene.
    auto* menu = game.GetWorld().FindObjectsOfType<game::ConMenuX>().front();

    auto& script = game.GetWorld().GetSystem<engine::InputSystem>()->Script();
    const float x = static_cast<float>(width) / 2, y = static_cast<float>(height) * 0.52f;
    const int finger = script.Press(engine::InputPoint::Screen({x, y}));
    // At 1080 pixels wide the finger goes from x = 540 to 540 - 216 = 324 in 20 frames, then rests
    // for 30. The 22 frames below plus the one in shot make 23, so the move is over and the finger
    // is still down in the picture.
    script.MoveTo(finger, engine::InputPoint::Screen({x - width * 0.2f, y}), 20).Hold(finger, 30);
    game.Step(22);
    shot("03_mid_drag");
    // Together with the 23 frames before, this passes the 50 frames of move and hold, so the
    // release comes after the gesture has played out.
    game.Step(30);
    script.Release(finger);
    game.Advance(1.0);
    menu->tmpTargetPosX = -3000;
    menu->MoveButtonTarget(0.3f, true);
    // The wait is twice the 0.3 given to the move, so the carousel has come to rest when pictured.
    game.Advance(0.6);
    shot("04_locked_chapter_3");
    menu->TouchStoryButton();
    game.Advance(0.6);
    shot("05_story_card");

    // Each panel is closed and given 0.4 seconds before the next one opens, so no picture shows
    // two of them at once.
    menu->TouchAbout(&at("About Panel"));
    game.Advance(0.4);
    shot("06_about");
    menu->CloseAbout(&at("About Panel"));
    game.Advance(0.4);
    menu->TouchWizard(&at("Guide Panel"));
    game.Advance(0.4);
    shot("07_guide");
    menu->CloseWizard(&at("Guide Panel"));
    game.Advance(0.4);
    menu->TouchSetting(&at("Settings Panel"));
    game.Advance(0.4);
    shot("08_settings");
    menu->TouchSettingLR(4);
    game.Advance(0.2);
    shot("09_reset_check");
    menu->TouchSettingLR(5);
    menu->TouchAdsTengu();
    game.Advance(0.2);
    shot("10_pop_window");
    return 0;
}
