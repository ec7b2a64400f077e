// yamakaze-look-tutorials: plays the two teaching stages of chapter 1 headless, as a player meets them, and
// saves a picture of every moment worth looking at: a transition mid-fade, the title card, each
// tutorial step, the pause panel and the success canvas.
//
//   yamakaze-look-tutorials --out /tmp/look --language English
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/app/Harness.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/flow/ConLoading.h"
#include "game/flow/StageLauncher.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/SuccessRelays.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellLib.h"
#include "game/visuals/Visuals.h"
#include "tools/look/LookRun.h"

namespace {

namespace fs = std::filesystem;

// One play session: a fresh run, its harness and the folder its pictures go to. Each stage
// function makes its own, so nothing done in the first stage reaches the second.
class Look {
public:
    // Shared by all sessions and filled by the command line before the first one is built. When
    // empty, the folder chosen by PictureOptions stays in use.
    static inline std::string assetsDir;
    Look(fs::path out, std::string language) : out_(std::move(out)), language_(std::move(language)) {
        look::FreshRun();  // one run per language in this process
        engine::HarnessOptions o = look::PictureOptions();
        if (!assetsDir.empty()) o.assets = assetsDir;
        harness_ = std::make_unique<engine::Harness>(o);
    }

    engine::Harness& game() { return *harness_; }

    // The extra frame makes changes set just before the call visible. It also means that each
    // picture moves the game on by one frame, which matters to callers that hold on to values read
    // earlier.
    void Shot(const std::string& name) {
        game().Step();
        look::SavePicture(game(), out_ / (name + ".png"));
    }

    // Opens a stage as the level select would; pictures the cover once it is half faded in.
    game::ConGameScene* Open(const std::string& stage, const std::string& prefix) {
        // The launcher has to know the stage before its scene is loaded, because that scene goes
        // on to open the stage.
        game::StageLauncher::Install(game().GetWorld(), stage);
        game().Load(game::kStageLauncherScene);
        // The save store appears only after the launcher has run for a while, and the language
        // can't be stored before that.
        game().RunUntil([&] { return game().GetWorld().Service<engine::SaveStore>() != nullptr; }, 10);
        if (engine::SaveStore* store = game().GetWorld().Service<engine::SaveStore>())
            store->SetString("language", language_);
        bool faded = false;
        // The condition is called again and again while the game runs, and it also takes the
        // picture of the cover on the way. That is why faded lives outside it: the cover is
        // pictured once, however many frames fall inside the range.
        game().RunUntil(
            [&] {
                engine::Object* cover = game::ConLoading::imageTransitions.Get();
                auto* image = cover ? cover->GetComponent<engine::Image>() : nullptr;
                // The cover counts only while a load is pending and its alpha lies between 0.4 and
                // 0.9. At 0.3 it is skipped; at 0.5 it is taken.
                if (!faded && image && !game::CellLib::loadSceneName_A.empty() &&
                    image->GetColor().a > 0.4f && image->GetColor().a < 0.9f) {
                    Shot(prefix + "_00_cover_mid_fade");
                    faded = true;
                }
                // Evaluated after a possible Shot, which steps the game, so it reads the state
                // anew. The scene being loaded is not enough: the loader must also have finished
                // its switch and cleared the name.
                return game().GetWorld().IsSceneLoaded(stage) && !game::CellLib::switchScene &&
                       game::CellLib::loadSceneName_A.empty();
            },
            10);
        auto stages = game().GetWorld().FindObjectsOfType<game::ConGameScene>();
        // Null tells the caller that the stage never came up. Both stage functions then return
        // without further pictures.
        return stages.empty() ? nullptr : stages.front();
    }

    void TapControl(const std::string& path) {
        // The rectangle is read at the moment of the call, so the tap lands on the control's
        // present place at any screen size. The tap is only queued; the caller has to advance the
        // game for it to happen.
        const engine::ScreenRect r = game().Get(path).GetComponent<engine::RectTransform>()->GetScreenRect();
        game().GetWorld().GetSystem<engine::InputSystem>()->Script().Tap(
            engine::InputPoint::Screen(r.Center()));
    }

    void Drag(engine::Vec2 from, engine::Vec2 to) {
        game().GetWorld().GetSystem<engine::InputSystem>()->Script().Drag(engine::InputPoint::World(from),
                                                                          engine::InputPoint::World(to), 20);
        game().Step(30);
    }

private:
    fs::path out_;
    std::string language_;
    std::unique_ptr<engine::Harness> harness_;
};

void FirstStage(const fs::path& out, const std::string& language) {
    Look look(out, language);
    game::ConGameScene* stage = look.Open("Chapter 01 1", "1-1");
    if (!stage) return;
    look.game().Advance(0.3);
    look.Shot("1-1_01_title_and_S0");
    look.game().Advance(2.4);
    look.Shot("1-1_02_title_full");
    look.game().Advance(4.5);
    look.Shot("1-1_03_S0");
    for (const char* step : {"S1", "S2", "S3", "S4", "S5"}) {
        // The steps are asked for by name instead of being earned by play, so each one can be
        // pictured without solving the stage.
        stage->TeachingStep(std::string("Chapter01 1 ") + step);
        look.game().Advance(0.5);
        look.Shot(std::string("1-1_04_") + step);
    }
    // The pause panel goes through real taps, unlike the steps above. Each tap is followed by 1.5
    // seconds, enough for the lever to move and for the panel to settle.
    look.TapControl("Canvas Menu/Lever/Rod A");
    look.game().Advance(1.5);
    look.Shot("1-1_05_pause_panel");
    look.TapControl("Canvas Menu/Lever/Rod C");
    look.game().Advance(1.5);
    stage->Success();
    // Waits between pictures, not times from the start: the shots fall about 3, 6, 6.6, 6.9, 7.2,
    // 7.7 and 9.2 seconds after the success, closest together where the canvas changes fastest.
    for (double t : {3.0, 3.0, 0.6, 0.3, 0.3, 0.5, 1.5}) {
        look.game().Advance(t);
        // Static so that it survives from one round to the next, numbering the pictures 0 to 6. It
        // would go on from 7 if this function ran twice in a process.
        static int n = 0;
        look.Shot(fmt::format("1-1_06_success_{}", n++));
    }
}

void SecondStage(const fs::path& out, const std::string& language) {
    Look look(out, language);
    game::ConGameScene* stage = look.Open("Chapter 01 2", "1-2");
    if (!stage) return;
    look.game().Advance(3);
    look.Shot("1-2_01_S0");
    stage->TeachingStep("Chapter01 2 S1");
    look.game().Advance(0.5);
    look.Shot("1-2_02_S1_drag_to_rings");
    engine::World& world = look.game().GetWorld();
    const char* winds[] = {"道具 風 Wind (1)", "道具 風 Wind (2)", "道具 風 Wind (3)"};
    const char* zones[] = {"2 (1)", "2 (2)", "2 (3)"};
    engine::Object* tutorial = world.GetScene("Chapter 01 2")->FindPath("Teaching教學物件");
    // The winds laid into their rings, as a release over each ring leaves them.
    const auto lay = [&] {
        // Wind k goes to zone k. Both are looked up again on each call, so the same lambda serves
        // the first rings and the second ones.
        for (int k = 0; k < 3; ++k) {
            engine::Object& wind = look.game().Get(winds[k]);
            engine::Transform* zone = tutorial->transform.Find(std::string("引導線/") + zones[k]);
            if (!zone) continue;
            const engine::Vec3 b = zone->Position();
            // Only x and y come from the ring; the wind keeps its own z and with it its depth
            // among the other objects.
            wind.transform.SetPosition({b.x, b.y, wind.transform.Position().z});
            // A few frames let the move take effect before the ring is asked to check what lies in
            // it.
            look.game().Step(3);
            if (auto* fun = zone->GetObject().GetComponent<game::TeachingFun>()) fun->CheckCollision(&wind);
        }
    };
    lay();
    look.Shot("1-2_03_S2_all_placed");
    stage->TeachingStep("Chapter01 2 S2");
    // No call asks for S3: its picture is taken 5.5 seconds after S2 is started.
    look.game().Advance(5.5);
    look.Shot("1-2_04_S3");
    stage->TeachingStep("Chapter01 2 S4");
    look.game().Advance(2);
    look.Shot("1-2_05_S4");
    stage->TeachingStep("Chapter01 2 S5");
    look.game().Advance(0.5);
    look.Shot("1-2_06_second_rings");
    lay();
    look.Shot("1-2_07_S5_all_placed_again");
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "look";
    std::string language = "ChineseTraditional";
    CLI::App cli{"Saves pictures of the chapter-1 teaching stages as a player meets them"};
    cli.add_option("--out", out, "Folder for the pictures");
    cli.add_option("--language", language, "ChineseTraditional, ChineseSimplified, English or Japanese");
    cli.add_option("--assets", Look::assetsDir, "The assets folder")->check(CLI::ExistingDirectory);
    CLI11_PARSE(cli, argc, argv);
    // The folder must exist before the first picture. File names carry the stage but not the
    // language, so a second language sent to the same folder replaces the first one's pictures.
    fs::create_directories(out);
    FirstStage(out, language);
    SecondStage(out, language);
    return 0;
}
