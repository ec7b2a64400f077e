#include "engine/input/Input.h"

#include "engine/render/Camera.h"

namespace engine {

InputSystem* Input::System() {
    World* world = World::Current();
    return world ? world->GetSystem<InputSystem>() : nullptr;
}

void Input::HandleEvent(const SDL_Event& event) {
    if (InputSystem* input = System()) input->Feed(event);
}

int Input::TouchCount() {
    const InputSystem* input = System();
    return input ? input->TouchCount() : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* input = System();
    return input ? input->GetTouch(index) : Touch{};
}

Vec2 Input::MousePosition() {
    const InputSystem* input = System();
    return input ? input->MousePosition() : Vec2{};
}

bool Input::GetMouseButton(int button) {
    const InputSystem* input = System();
    return input && input->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* input = System();
    return input && input->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* input = System();
    return input && input->GetMouseButtonUp(button);
}

int Input::ScreenWidth() {
    const World* world = World::Current();
    return world ? world->display.width : Display::kReferenceWidth;
}

int Input::ScreenHeight() {
    const World* world = World::Current();
    return world ? world->display.height : Display::kReferenceHeight;
}

}  // namespace engine
