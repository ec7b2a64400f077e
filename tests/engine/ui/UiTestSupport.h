#pragma once
// A small interface world for the ui tests: input, typing and pointer events, one canvas with its
// raycaster on a 1080x1920 screen (one canvas unit per pixel), and helpers that build panels.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Ui.h"

namespace engine::ui_testing {

/// Records what the interface calls by name, as the game's menu controllers are called.
class MenuRecorder : public Component {
public:
    std::vector<std::string> calls;
    static void Reflect(Reflector<MenuRecorder>& r) {
        r.Method("TouchButtonRL", &MenuRecorder::TouchButtonRL)
            .Method("CheckPassword", &MenuRecorder::CheckPassword);
    }
    void TouchButtonRL(std::string side) { calls.push_back("TouchButtonRL " + side); }
    void CheckPassword(std::string text) { calls.push_back("CheckPassword " + text); }
};

struct Layout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 position{};
};

inline Layout Stretched() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}};
}
inline Layout Centred(Vec2 size, Vec2 position = {}) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position};
}

class UiWorld : public testing::Test {
protected:
    UiWorld()
        : input(world.AddSystem<InputSystem>()),
          typing(world.AddSystem<UiInputSystem>()),
          events(world.AddSystem<EventSystem>()),
          scene(world.CreateScene("Menu")) {
        RegisterUiTypes();
        TypeRegistry::Instance().Register<MenuRecorder>("MenuRecorder");
        canvasObject = &scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        raycaster = &canvasObject->AddComponent<GraphicRaycaster>();
    }

    /// An interface object under `parent` (the canvas when null) with a RectTransform.
    Object& Panel(const std::string& name, const Layout& layout, Object* parent = nullptr) {
        Object& o = scene.CreateObject(name);
        o.transform.SetParent(&(parent ? parent : canvasObject)->transform, false);
        auto& rect = o.AddComponent<RectTransform>();
        rect.anchorMin = layout.anchorMin;
        rect.anchorMax = layout.anchorMax;
        rect.pivot = layout.pivot;
        rect.sizeDelta = layout.sizeDelta;
        rect.SetAnchoredPosition(layout.position);
        return o;
    }
    Image& ImagePanel(const std::string& name, const Layout& layout, Object* parent = nullptr,
                      Color color = Color::White()) {
        auto& image = Panel(name, layout, parent).AddComponent<Image>();
        image.color = color;
        return image;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
    }
    /// Plays the scripted input to its end, then one more frame.
    void Play() {
        for (int i = 0; i < 600 && !input.Script().Idle(); ++i) world.Tick(1.0f / 60);
        world.Tick(1.0f / 60);
    }
    static InputPoint At(float x, float y) { return InputPoint::Screen({x, y}); }

    World world;
    InputSystem& input;
    UiInputSystem& typing;
    EventSystem& events;
    Scene& scene;
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
};

}  // namespace engine::ui_testing
