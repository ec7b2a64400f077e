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

std::string Backdrop(int chapter) {
    return fmt::format("Chapter {:02}", chapter);
}

engine::SaveStore& Store(const engine::World& world) {
    return *world.Service<engine::SaveStore>();
}

}  // namespace

void ConGameSceneMenu::RequestChange(const std::string& a, const std::string& b, const std::string& c,
                                     const std::string& d) const {
    CellFun::LoadingScene(*GetWorld(), a, b, c, d);
}

void ConGameSceneMenu::ShowInterstitialIfDue() const {
    if (Store(*GetWorld()).GetString(save::kAdsSwitch) != "true") return;
    for (const char* stage : kNoAdStages) {
        if (CellLib::touchMenuButton == stage) return;
    }
    engine::Object* scripts = GetWorld()->Find(kScriptsObjectName);
    if (auto* ads = scripts ? scripts->GetComponent<AdManagerAdmob>() : nullptr) ads->ShowInterstitial();
}

void ConGameSceneMenu::TouchButton(const std::string& str) {
    const std::string stage = CellLib::touchMenuButton;
    const int chapter = CellLib::ChapterOf(stage);
    engine::World& world = *GetWorld();

    if (str == "Restart" || str == "Level" || str == "Chapter") {
        ControlRaycaster("0000");
        world.time.timeScale = 1;  // the pause had stopped time
        if (str == "Restart") {
            RequestChange(kStageMenuScene, stage, kStageMenuScene, stage);
        } else if (str == "Level") {
            RequestChange(Backdrop(chapter), kLevelSelectScene, kStageMenuScene, stage);
            CellLib::touchMenuButton = Backdrop(chapter);
        } else {
            RequestChange("2 Menu", "", kStageMenuScene, stage);
            CellLib::touchMenuButton = "2 Menu";
        }
        ConAudio::PlaySoundEffect(*GetWorld(), "TouchButton");
        return;
    }

    if (str == "Music") {
        engine::Image* image = SoundButtonImage();
        if (!image) return;
        if (image->sprite == musicOpen) {
            image->SetSprite(musicClose);
            Store(*GetWorld()).SetBool(save::kSoundEffect, false);  // no click: sound effects are off now
        } else if (image->sprite == musicClose) {
            image->SetSprite(musicOpen);
            Store(*GetWorld()).SetBool(save::kSoundEffect, true);
            ConAudio::PlaySoundEffect(*GetWorld(), "TouchButton");
        }
        return;
    }

    const auto closeSuccessInput = [&] {
        ControlRaycaster("0000");
        if (engine::Object* canvas = successCanvas.Get()) {
            if (auto* raycaster = canvas->GetComponent<engine::GraphicRaycaster>())
                raycaster->SetEnabled(false);
        }
    };

    if (str == "SuccessNext") {
        ShowInterstitialIfDue();
        ConAudio::PlaySoundEffect(*GetWorld(), "TouchButton");
        closeSuccessInput();
        for (int c = 1; c <= 11; ++c) {
            if (!world.IsSceneLoaded(fmt::format("Chapter {:02} 5", c))) continue;
            const int next = chapter + 1;
            const std::string version = Store(*GetWorld()).GetString(save::kVersion);
            if (version.rfind("Beta", 0) == 0 && next > 6) {
                StartRoutine("DelayToHome");
            } else {
                RequestChange(Backdrop(next), kLevelSelectScene, kStageMenuScene, stage);
                CellLib::touchMenuButton = Backdrop(next);
            }
            Store(*GetWorld()).SetVector3(save::kMenuTargetPos, {-1000.0f * static_cast<float>(next), 0, 0});
            return;
        }
        if (world.IsSceneLoaded("Chapter 12 5")) return;
        RequestChange(Backdrop(chapter), kLevelSelectScene, kStageMenuScene, stage);
        CellLib::touchMenuButton = Backdrop(chapter);
        return;
    }

    if (str == "SuccessRestart") {
        ShowInterstitialIfDue();
        RequestChange(kStageMenuScene, stage, kStageMenuScene, stage);
        closeSuccessInput();
        ConAudio::PlaySoundEffect(*GetWorld(), "TouchButton");
    }
}

}  // namespace game
