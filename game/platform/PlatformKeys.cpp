/*
 * Maps the platform's background and back events onto the game's own buttons. Each handler finds
 * out which scene is shown by looking for its controller, then calls the method a touch would,
 * provided that scene takes touches now. Scene changes are the common gate: while one is asked for
 * or under way, both handlers leave the game as it is.
 */
#include "game/platform/PlatformKeys.h"

#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/flow/ConLoading.h"
#include "game/front/ConChapter.h"
#include "game/front/ConLogo.h"
#include "game/front/ConMenuX.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellLib.h"
#include "game/story/ConStory.h"
#include "game/story/ConStoryCG.h"

namespace game {

namespace {

// The main menu's panels, each closed by its own close button (which names the panel).
constexpr const char* kAboutPanel = "Canvas Menu/About Panel";
constexpr const char* kGuidePanel = "Canvas Menu/Guide Panel";
constexpr const char* kSettingsPanel = "Canvas Menu/Settings Panel";

template <class T>
T* Controller(engine::World& world) {
    const std::vector<T*> found = world.FindObjectsOfType<T>();
    return found.empty() ? nullptr : found.front();
}

// A switched-off raycaster means the scene takes no touches now, so the back key must not act
// either; a missing one counts as off.
template <class R>
bool On(const R* raycaster) {
    return raycaster && raycaster->IsActiveAndEnabled();
}

bool CanvasOn(const engine::Handle<engine::Object>& canvas) {
    const engine::Object* o = canvas.Get();
    return o && On(o->GetComponent<engine::GraphicRaycaster>());
}

bool CameraOn(const engine::Handle<engine::Object>& camera) {
    const engine::Object* o = camera.Get();
    return o && On(o->GetComponent<engine::Physics2DRaycaster>());
}

// A scene change asked for or under way: the cover takes every touch until it has lifted.
bool InTransition(engine::World& world) {
    if (CellLib::switchScene) return true;
    const ConLoading* loading = Controller<ConLoading>(world);
    return loading && loading->Busy();
}

// One press closes one thing: the pop-up window goes before the panels, and the back button's
// action runs when none of them is open.
void BackInMenu(ConMenuX& menu) {
    if (!CanvasOn(menu.menuCanvas)) return;
    engine::World& world = *menu.GetWorld();
    if (engine::Object* pop = menu.popWindow.Get(); pop && pop->ActiveSelf()) {
        menu.CloseAdsTengu();
        return;
    }
    const std::pair<const char*, void (ConMenuX::*)(engine::Object*)> panels[] = {
        {kAboutPanel, &ConMenuX::CloseAbout},
        {kGuidePanel, &ConMenuX::CloseWizard},
        {kSettingsPanel, &ConMenuX::CloseSetting},
    };
    for (const auto& [path, close] : panels) {
        if (engine::Object* panel = world.Find(path); panel && panel->ActiveInHierarchy()) {
            (menu.*close)(panel);
            return;
        }
    }
    menu.TouchBackButton();
}

}  // namespace

engine::PlatformHooks GamePlatformHooks() {
    // Nothing runs on the return to the foreground, so a stage stopped on leaving is not started
    // again from here.
    return {.toBackground = PauseForBackground, .toForeground = {}, .back = BackKey};
}

void PauseForBackground(engine::World& world) {
    if (InTransition(world)) return;
    ConGameSceneMenu* menu = Controller<ConGameSceneMenu>(world);
    // A stage already at stop is left alone, as is one whose menu takes no touches at the moment.
    if (menu && menu->TakesTouches() && !menu->LeverAtStop()) menu->TouchSetStop();
}

// Done also answers a press that was ignored, so the key does not fall through to quitting in the
// middle of a change; AskToQuit comes from the logo scene alone.
engine::BackAnswer BackKey(engine::World& world) {
    if (InTransition(world)) return engine::BackAnswer::Done;
    // The scene shown, by its controller; the first that is loaded answers.
    if (ConGameSceneMenu* menu = Controller<ConGameSceneMenu>(world)) {
        // The key toggles the lever: a running stage stops, and a stopped one plays on.
        if (menu->TakesTouches()) menu->LeverAtStop() ? menu->TouchSetPlay() : menu->TouchSetStop();
        return engine::BackAnswer::Done;
    }
    if (ConStoryCG* reader = Controller<ConStoryCG>(world)) {
        if (CameraOn(reader->mainCamera)) {
            // In picture mode the back button is hidden: back first returns to the text.
            const engine::Object* back = reader->buttonBackReel.Get();
            reader->TouchReelButton(back && back->ActiveInHierarchy() ? "ReelBack" : "TextMode");
        }
        return engine::BackAnswer::Done;
    }
    if (ConStory* story = Controller<ConStory>(world)) {
        if (On(story->canvasRaycaster.Get())) story->TouchMainButton("MainBack");
        return engine::BackAnswer::Done;
    }
    if (ConChapter* chapter = Controller<ConChapter>(world)) {
        if (CanvasOn(chapter->mainCanvas)) chapter->TouchTheButton("Back");
        return engine::BackAnswer::Done;
    }
    if (ConMenuX* menu = Controller<ConMenuX>(world)) {
        BackInMenu(*menu);
        return engine::BackAnswer::Done;
    }
    if (Controller<ConLogo>(world)) return engine::BackAnswer::AskToQuit;
    // With none of these controllers loaded, the press is swallowed.
    return engine::BackAnswer::Done;
}

}  // namespace game
