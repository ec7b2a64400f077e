// The stage menu's buttons: pause panel, sound button, and the two follow-ups of the success canvas.
#include <fmt/format.h>

#include <array>

#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "game/flow/ConAudio.h"
#include "game/services/AdManagerAdmob.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/stagemenu/InputCodes.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"

namespace game {

namespace {

constexpr const char* kStageMenuScene = "4 Game Scene Menu";
constexpr const char* kLevelSelectScene = "3 Chapter";
constexpr std::array<const char*, 8> kNoAdStages = {"Chapter 01 1", "Chapter 01 2", "Chapter 02 1",
                                                    "Chapter 02 2", "Chapter 03 1", "Chapter 03 2",
                                                    "Chapter 04 1", "Chapter 04 2"};

// Backdrop(3) is "Chapter 03", a scene name without a stage number.
std::string Backdrop(int chapter) {
    return fmt::format("Chapter {:02}", chapter);
}

engine::SaveStore& Store(const engine::World& world) {
    return *world.Service<engine::SaveStore>();
}

}  // namespace

// Records the four names in CellLib and raises its switch flag: a and b are to be loaded, c and d
// unloaded. The scenes do not change inside this call, so a caller can go on using its objects
// afterwards.
void ConGameSceneMenu::RequestChange(const std::string& a, const std::string& b, const std::string& c,
                                     const std::string& d) const {
    CellFun::LoadingScene(*GetWorld(), a, b, c, d);
}

// Reads touchMenuButton as the stage just played, so it has to be called before a button
// overwrites that name. InspectTheDebris sets the switch to "false" once enough fragments are
// collected.
void ConGameSceneMenu::ShowInterstitialIfDue() const {
    if (Store(*GetWorld()).GetString(save::kAdsSwitch) != "true") return;
    for (const char* stage : kNoAdStages) {
        if (CellLib::touchMenuButton == stage) return;
    }
    engine::Object* scripts = GetWorld()->Find(kScriptsObjectName);
    if (auto* ads = scripts ? scripts->GetComponent<AdManagerAdmob>() : nullptr) ads->ShowInterstitial();
}

// The buttons of the pause panel and the success canvas: one function per button, found by name
// in kButtons.
struct StageMenuButtons {
    // What a button works on.
    struct Press {
        ConGameSceneMenu& menu;
        engine::World& world;
        std::string stage;  // the stage being played (CellLib::touchMenuButton)
        int chapter;
    };

    // Restart, Level and Chapter leave the paused stage: input closed, time running again.
    static void Leave(const Press& p, void (*go)(const Press&)) {
        // Closed first, so no second touch can ask for another change while this one is pending.
        p.menu.ControlRaycaster(input::kClosed);
        p.world.time.timeScale = 1;  // the pause had stopped time
        go(p);
        ConAudio::PlaySoundEffect(p.world, "TouchButton");
    }

    static void Restart(const Press& p) {
        // A lambda passed as a plain function pointer cannot capture, hence the Press handed
        // through as q.
        Leave(p, [](const Press& q) {
            q.menu.RequestChange(kStageMenuScene, q.stage, kStageMenuScene, q.stage);
        });
    }

    static void Level(const Press& p) {
        Leave(p, [](const Press& q) {
            // From "Chapter 03 4" this loads "Chapter 03" and the level select, and unloads the
            // stage menu together with the stage.
            q.menu.RequestChange(Backdrop(q.chapter), kLevelSelectScene, kStageMenuScene, q.stage);
            CellLib::touchMenuButton = Backdrop(q.chapter);
        });
    }

    static void Chapter(const Press& p) {
        Leave(p, [](const Press& q) {
            q.menu.RequestChange("2 Menu", "", kStageMenuScene, q.stage);
            CellLib::touchMenuButton = "2 Menu";
        });
    }

    // The sprite on the button is the state that gets toggled; with any other sprite a press does
    // nothing.
    static void Music(const Press& p) {
        engine::Image* image = p.menu.SoundButtonImage();
        if (!image) return;
        if (image->sprite == p.menu.musicOpen) {
            image->SetSprite(p.menu.musicClose);
            Store(p.world).SetBool(save::kSoundEffect, false);  // no click: sound effects are off now
        } else if (image->sprite == p.menu.musicClose) {
            image->SetSprite(p.menu.musicOpen);
            Store(p.world).SetBool(save::kSoundEffect, true);
            ConAudio::PlaySoundEffect(p.world, "TouchButton");
        }
    }

    // ControlRaycaster does not reach the success canvas, which has a raycaster of its own, so
    // without this a second press would still get through.
    static void CloseSuccessInput(const Press& p) {
        p.menu.ControlRaycaster(input::kClosed);
        if (auto* raycaster = p.menu.successCanvas->GetComponent<engine::GraphicRaycaster>())
            raycaster->SetEnabled(false);
    }

    static void SuccessNext(const Press& p) {
        p.menu.ShowInterstitialIfDue();
        ConAudio::PlaySoundEffect(p.world, "TouchButton");
        CloseSuccessInput(p);
        // Asks whether the last stage of a chapter from 1 to 11 is loaded. After "Chapter 03 5"
        // next is 4, so "Chapter 04" is requested and the menu position stored is (-4000, 0, 0).
        for (int c = 1; c <= 11; ++c) {
            if (!p.world.IsSceneLoaded(fmt::format("Chapter {:02} 5", c))) continue;
            const int next = p.chapter + 1;
            const std::string version = Store(p.world).GetString(save::kVersion);
            // In a version whose name begins with "Beta", winning the last stage of chapter 6
            // gives next = 7, and the player gets the notice and the way home instead of chapter
            // 7.
            if (version.rfind("Beta", 0) == 0 && next > 6) {
                p.menu.StartRoutine("DelayToHome");
            } else {
                p.menu.RequestChange(Backdrop(next), kLevelSelectScene, kStageMenuScene, p.stage);
                CellLib::touchMenuButton = Backdrop(next);
            }
            Store(p.world).SetVector3(save::kMenuTargetPos, {-1000.0f * static_cast<float>(next), 0, 0});
            return;
        }
        // After the very last stage StartEndAnimation does the leaving, so no change is requested
        // here.
        if (p.world.IsSceneLoaded("Chapter 12 5")) return;
        // Any other stage leads back to its own chapter's level select.
        p.menu.RequestChange(Backdrop(p.chapter), kLevelSelectScene, kStageMenuScene, p.stage);
        CellLib::touchMenuButton = Backdrop(p.chapter);
    }

    static void SuccessRestart(const Press& p) {
        p.menu.ShowInterstitialIfDue();
        // touchMenuButton keeps its value, since the same stage comes back.
        p.menu.RequestChange(kStageMenuScene, p.stage, kStageMenuScene, p.stage);
        CloseSuccessInput(p);
        ConAudio::PlaySoundEffect(p.world, "TouchButton");
    }
};

namespace {

struct ButtonRow {
    const char* name;
    void (*press)(const StageMenuButtons::Press&);
};

constexpr ButtonRow kButtons[] = {
    {"Restart", StageMenuButtons::Restart},         {"Level", StageMenuButtons::Level},
    {"Chapter", StageMenuButtons::Chapter},         {"Music", StageMenuButtons::Music},
    {"SuccessNext", StageMenuButtons::SuccessNext}, {"SuccessRestart", StageMenuButtons::SuccessRestart},
};

}  // namespace

void ConGameSceneMenu::TouchButton(const std::string& str) {
    for (const ButtonRow& row : kButtons) {
        if (str != row.name) continue;
        // A copy, because handlers overwrite touchMenuButton while Press must keep naming the
        // stage being left. A name missing from kButtons does nothing.
        const std::string stage = CellLib::touchMenuButton;
        row.press({*this, *GetWorld(), stage, CellLib::ChapterOf(stage)});
        return;
    }
}

}  // namespace game
