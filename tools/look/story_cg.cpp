// yamakaze-look-story_cg: opens the story reader headless and saves pictures of chosen chapters in
// one language: the page at its top, scrolled to its end, and the chapter in picture mode.
//
//   yamakaze-look-story_cg --out /tmp/look --language English --chapters 1,6,12
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/state/CellFun.h"
#include "game/story/ConStoryCG.h"
#include "tools/look/LookRun.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App app{"Pictures of the story reader"};
    std::string out = "look";
    std::string language = "ChineseTraditional";
    // These chapters are used when the option is not given. With it, a comma-separated list such
    // as 2,5 replaces them all.
    std::vector<int> chapters = {1, 6, 12};
    int width = 1080, height = 1920;
    app.add_option("--out", out, "folder for the pictures");
    app.add_option("--language", language, "saved language for the run");
    app.add_option("--chapters", chapters, "chapters to open (1 to 12)")->delimiter(',');
    app.add_option("--width", width, "screen width in pixels");
    app.add_option("--height", height, "screen height in pixels");
    CLI11_PARSE(app, argc, argv);
    fs::create_directories(out);

    // Each chapter gets a fresh run and a harness of its own, so the scroll position and picture
    // mode of one can't show up in the next.
    for (int chapter : chapters) {
        look::FreshRun();
        engine::Harness game(look::PictureOptions(width, height));
        game.GetWorld().RegisterScene("3 Story", [](engine::Scene& s) { s.CreateObject("Stand-in"); });
        // The reader is opened directly, with no title or menu before it, so the keys holder is
        // loaded here by hand. The step after it comes before the save store is used.
        game::CellFun::KeyHolderStep(game.GetWorld(),
                                     engine::Resources::Load(game.GetWorld(), "state/save_keys_holder"));
        game.Step();
        game.GetWorld().Service<engine::SaveStore>()->SetString("language", language);
        // The reader takes its chapter from this static name, so it is set before the scene loads.
        // Chapter 6 gives "Chapter 06".
        game::ConStoryCG::tmpChapterName = fmt::format("Chapter {:02d}", chapter);
        game.Load(game::kStoryReaderScene);
        game.Advance(0.5);
        // Language, two-digit chapter and moment make up the name, as in English_06_1_top.png, so
        // no two pictures of a run share a file.
        const auto shot = [&](const std::string& what) {
            game.Step();
            look::SavePicture(game, fs::path(out) / fmt::format("{}_{:02d}_{}.png", language, chapter, what));
        };
        shot("1_top");
        auto* reader = game.GetWorld().FindObjectsOfType<game::ConStoryCG>().front();
        if (engine::Object* root = reader->LanguageRoot(language)) {
            // Pages are children in chapter order counted from 0, so chapter 6 is child 5. If the
            // language root or the page is missing, only the picture of the end is left out.
            if (engine::Transform* page = root->transform.GetChild(chapter - 1)) {
                page->SetLocalPosition({0, 5000, 0});  // the scroll view holds it at its last line
                // The page was pushed far past its end; this time lets the scroll view bring it
                // back.
                game.Advance(0.3);
                shot("2_end");
            }
        }
        reader->TouchReelButton("PictureMode");
        // Taken early to catch the change to picture mode halfway. The next wait brings the total
        // to 0.4 seconds, when the fade is over.
        game.Advance(0.1);
        shot("3_fading");
        game.Advance(0.3);
        shot("4_picture");
    }
    return 0;
}
