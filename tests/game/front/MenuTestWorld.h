#pragma once
// The real main menu scene "2 Menu" in a headless game run, with stand-ins for the scenes its
// buttons lead to, helpers to reach its parts and to reopen it on a changed save.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/Harness.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/front/ConMenuX.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "support/GameRun.h"

namespace menu_testing {

inline constexpr const char* kMenu = "2 Menu";
inline constexpr const char* kSlider = "Canvas Menu/Carousel/Slider";

class MenuTest : public testing::Test {
protected:
    /// Stand-ins for the scenes the menu leads to that are not its concern here.
    MenuTest() : game(testing_support::FreshGameRun()) {
        for (const char* name : {"1 Logo", "3 Chapter", "Chapter 01", "Chapter 02", "Chapter 12"})
            game.GetWorld().RegisterScene(name, [](engine::Scene& s) { s.CreateObject("Stand-in"); });
    }

    /// First start on a fresh save; the first-visit tour is left to run unless `skipTour`.
    void Open(bool skipTour = true) {
        game.Load(kMenu);
        game.Step(2);
        Find();
        if (skipTour) {
            game.Advance(5.5);  // the tour glides to chapter 1
            EXPECT_NEAR(SliderX(), -1000, 0.5);
        }
    }

    /// The menu again, as the loader brings it back: after the transition has finished.
    void Reopen() {
        game.GetWorld().UnloadSceneAsync(kMenu);
        game.Step();
        game.Load(kMenu);
        game.Step();
        game::CellLib::animOnComplete = true;
        game.Step();
        Find();
        game.Advance(0.6);  // the first settle
    }

    void Find() { menu = game.GetWorld().FindObjectsOfType<game::ConMenuX>().front(); }

    /// The slider centred on card position p (0 story card, c chapter c), settled.
    void Centre(int p) {
        menu->tmpTargetPosX = -1000.0f * static_cast<float>(p);
        menu->MoveButtonTarget(0.2f, false);
        game.Advance(0.3);
        ASSERT_NEAR(SliderX(), -1000.0f * static_cast<float>(p), 0.01);
    }

    float SliderX() { return game.Get(kSlider).transform.LocalPosition().x; }
    void SetSliderX(float x) { game.Get(kSlider).transform.SetLocalPosition({x, 0, 0}); }
    engine::Object& Card(int p) {
        return p == 0 ? game.Get(std::string(kSlider) + "/Card Story")
                      : game.Get(std::string(kSlider) + "/Card Chapter " + (p < 10 ? "0" : "") +
                                 std::to_string(p));
    }
    bool TouchesOn() { return game.Get("Canvas Menu").GetComponent<engine::GraphicRaycaster>()->IsEnabled(); }
    /// An object of the menu's canvas by path, shown or not.
    engine::Object& At(const std::string& path) {
        const std::string root = "Canvas Menu/";
        engine::Transform* t = game.Get("Canvas Menu").transform.Find(path.substr(root.size()));
        if (!t) throw std::runtime_error("no object " + path);
        return t->GetObject();
    }
    bool Shown(const std::string& path) { return At(path).ActiveSelf(); }
    std::string TextOf(const std::string& path) { return At(path).GetComponent<engine::Text>()->GetText(); }
    engine::SaveStore& store() { return *game.GetWorld().Service<engine::SaveStore>(); }
    engine::InputScript& script() { return game.GetWorld().GetSystem<engine::InputSystem>()->Script(); }
    std::vector<std::string> Request() {
        using game::CellLib;
        return {CellLib::loadSceneName_A, CellLib::loadSceneName_B, CellLib::unLoadSceneName_A,
                CellLib::unLoadSceneName_B};
    }
    int Sounds() {
        int n = 0;
        for (engine::AudioSource* a : game.GetWorld().FindObjectsOfType<engine::AudioSource>())
            n += a->GetObject().name == "SOUND TouchButton(Clone)" ? 1 : 0;
        return n;
    }

    engine::Harness game;
    game::ConMenuX* menu = nullptr;
};

}  // namespace menu_testing
