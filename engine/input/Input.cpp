/*
 * Answers input queries by looking up the world's InputSystem on each call and forwarding to it,
 * keeping no state here. Without that system events are dropped and reads give zero, false or a
 * default value. The screen size comes straight from the world's display, so it needs no input
 * system.
 */
#include "engine/input/Input.h"

#include "engine/render/Camera.h"

namespace engine {

InputSystem* Input::System(const World& world) {
    return world.GetSystem<InputSystem>();
}

// Feed only queues the event, so reads made right after this call still show the current frame
// until the next BeginFrame.
void Input::HandleEvent(const World& world, const SDL_Event& event) {
    if (InputSystem* input = System(world)) input->Feed(event);
}

int Input::TouchCount(const World& world) {
    const InputSystem* input = System(world);
    return input ? input->TouchCount() : 0;
}

Touch Input::GetTouch(const World& world, int index) {
    const InputSystem* input = System(world);
    return input ? input->GetTouch(index) : Touch{};
}

Vec2 Input::MousePosition(const World& world) {
    const InputSystem* input = System(world);
    return input ? input->MousePosition() : Vec2{};
}

bool Input::GetMouseButton(const World& world, int button) {
    const InputSystem* input = System(world);
    return input && input->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(const World& world, int button) {
    const InputSystem* input = System(world);
    return input && input->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(const World& world, int button) {
    const InputSystem* input = System(world);
    return input && input->GetMouseButtonUp(button);
}

int Input::ScreenWidth(const World& world) {
    return world.display.width;
}

int Input::ScreenHeight(const World& world) {
    return world.display.height;
}

}  // namespace engine
