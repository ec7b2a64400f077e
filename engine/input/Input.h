#pragma once
// Input as the game reads it: touches, the mouse and the screen of a world, plus the pointer event
// system. The state lives in the world's InputSystem (engine/input/InputSystem.h); these calls read
// it from the world they are given and answer "nothing pressed" (and the reference screen size)
// when that world has no input system.
//
//   const engine::World& world = *GetWorld();
//   for (int i = 0; i < engine::Input::TouchCount(world); ++i) {
//       const engine::Touch touch = engine::Input::GetTouch(world, i);
//       if (touch.phase == engine::TouchPhase::Began) ...
//   }
#include <SDL2/SDL_events.h>

#include "engine/input/InputSystem.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    Input() = delete;

    /// The world's input system, or nullptr.
    static InputSystem* System(const World& world);

    /// Queues an SDL event (touch, mouse, app going to the background) for the world's next frame.
    static void HandleEvent(const World& world, const SDL_Event& event);

    /// Touches of this frame in the order they went down; the mouse's left button is one of them
    /// while no finger is down.
    static int TouchCount(const World& world);
    /// The touch at `index`; out of range, a touch with fingerId -1 in phase Canceled.
    static Touch GetTouch(const World& world, int index);

    /// Mouse position in pixels (origin bottom-left, y up).
    static Vec2 MousePosition(const World& world);
    /// Button held / pressed this frame / released this frame; 0 left, 1 right, 2 middle.
    static bool GetMouseButton(const World& world, int button);
    static bool GetMouseButtonDown(const World& world, int button);
    static bool GetMouseButtonUp(const World& world, int button);

    /// The screen size in pixels.
    static int ScreenWidth(const World& world);
    static int ScreenHeight(const World& world);
};

/// Registers the input components (Physics2DRaycaster, EventTrigger) with the type registry.
void RegisterInputTypes();

}  // namespace engine
