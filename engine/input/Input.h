#pragma once
// Input as the game reads it: touches, the mouse and the screen of the current world, plus the
// pointer event system. The state lives in the world's InputSystem (engine/input/InputSystem.h);
// these calls read it through World::Current() and answer "nothing pressed" (and the reference
// screen size) when there is no world or no input system.
//
//   for (int i = 0; i < engine::Input::TouchCount(); ++i) {
//       const engine::Touch touch = engine::Input::GetTouch(i);
//       if (touch.phase == engine::TouchPhase::Began) ...
//   }
#include <SDL2/SDL_events.h>

#include "engine/input/InputSystem.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    Input() = delete;

    /// The current world's input system, or nullptr.
    static InputSystem* System();

    /// Queues an SDL event (touch, mouse, app going to the background) for the next frame.
    static void HandleEvent(const SDL_Event& event);

    /// Touches of this frame in the order they went down; the mouse's left button is one of them
    /// while no finger is down.
    static int TouchCount();
    /// The touch at `index`; out of range, a touch with fingerId -1 in phase Canceled.
    static Touch GetTouch(int index);

    /// Mouse position in pixels (origin bottom-left, y up).
    static Vec2 MousePosition();
    /// Button held / pressed this frame / released this frame; 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    /// The screen size in pixels.
    static int ScreenWidth();
    static int ScreenHeight();
};

/// Registers the input components (Physics2DRaycaster, EventTrigger) with the type registry.
void RegisterInputTypes();

}  // namespace engine
