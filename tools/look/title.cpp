// yamakaze-look-title: opens the title headless and saves a picture of each moment a player meets
// there, in each of the four languages: the title as it opens, a charm held mid-drag (its tassel
// tinted), the developer password field and the developer buttons; and the title on a small screen.
//
//   yamakaze-look-title --out /tmp/look-title
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Harness.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "game/GameTypes.h"
#include "game/front/ConLogo.h"
#include "tools/look/LookRun.h"

namespace {

namespace fs = std::filesystem;

class Look {
public:
    Look(fs::path out, int width, int height) : out_(std::move(out)) {
        look::FreshRun();  // one run per picture set in this process
        harness_ = std::make_unique<engine::Harness>(look::PictureOptions(width, height));
    }
    engine::Harness& game() { return *harness_; }
    void Shot(const std::string& name) {
        game().Step();
        look::SavePicture(game(), out_ / (name + ".png"));
    }

private:
    fs::path out_;
    std::unique_ptr<engine::Harness> harness_;
};

void LookAtTitle(const fs::path& out, const std::string& language) {
    Look look(out, 1080, 1920);
    engine::Harness& game = look.game();
    // The save store takes keys from the title's first start; the language is chosen after it and
    // the title opened again, as when the player comes back to it from the menu.
    game.Load(game::kFirstScene);
    game.Step(2);
    if (auto* store = game.GetWorld().Service<engine::SaveStore>()) store->SetString("language", language);
    game.GetWorld().UnloadSceneAsync(game::kFirstScene);
    game.Step(2);
    game.Load(game::kFirstScene);
    game.Advance(1.0);
    look.Shot(language + "_1_title");

    auto& script = game.GetWorld().GetSystem<engine::InputSystem>()->Script();
    const auto finger = script.Press(engine::InputPoint::World({-3.1f, 5.2f}));
    script.MoveTo(finger, engine::InputPoint::World({-0.8f, 4.6f}), 30);
    script.Hold(finger, 30);
    game.Step(45);
    look.Shot(language + "_2_charm_held");
    script.Release(finger);
    game.Advance(1.0);

    auto* logo = game.Get("Scripts Logo").GetComponent<game::ConLogo>();
    logo->inputFieldDevelop->SetActive(true);
    look.Shot(language + "_3_developer_password");
    logo->inputFieldDevelop->SetActive(false);
    logo->buttonGroupDevelop->SetActive(true);
    look.Shot(language + "_4_developer_buttons");
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out = "look-title";
    CLI::App cli{"Pictures of the title screen in every language"};
    cli.add_option("--out", out, "Folder for the pictures");
    CLI11_PARSE(cli, argc, argv);
    fs::create_directories(out);
    for (const char* language : {"ChineseTraditional", "ChineseSimplified", "English", "Japanese"})
        LookAtTitle(out, language);
    Look small(out, 360, 640);
    small.game().Load(game::kFirstScene);
    small.game().Advance(1.0);
    small.Shot("small_360x640_title");
    return 0;
}
