/*
 * Turns queued SDL events into edits of the focused input field and scrolling of the view under
 * the mouse. Feed only stores events; AfterFixedSteps first ends the edit if a press landed
 * elsewhere, then handles the queue in arrival order. The focus handle is shared by both steps and
 * can change in the middle of a frame, so it is looked up again wherever it is used.
 */
#include "engine/ui/UiInputSystem.h"

#include <SDL2/SDL_keyboard.h>

#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// What lies under a screen point through the world's raycasters; nullptr without an event system.
Object* HitAt(World& world, Vec2 screenPoint) {
    EventSystem* events = world.GetSystem<EventSystem>();
    return events ? events->RaycastAt(world, screenPoint).GetObject() : nullptr;
}

}  // namespace

void UiInputSystem::Feed(const SDL_Event& event) {
    Pending p;
    switch (event.type) {
        case SDL_TEXTINPUT:
            p.kind = Pending::Kind::Text;
            p.text = event.text.text;
            break;
        case SDL_KEYDOWN:
            p.kind = Pending::Kind::Key;
            p.key = event.key.keysym.sym;
            break;
        case SDL_MOUSEWHEEL: {
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            p.kind = Pending::Kind::Wheel;
            // A flipped wheel reports reversed axes, so both are negated: (0, 1) becomes (0, -1).
            p.wheel = Vec2{event.wheel.preciseX, event.wheel.preciseY} * flip;
            break;
        }
        default:
            return;
    }
    pending_.push_back(std::move(p));
}

void UiInputSystem::AfterFixedSteps(World& world) {
    // Runs before the queue, so text typed in the same frame as a press elsewhere does not reach
    // the field being left.
    EndEditOnPressElsewhere(world);
    // The queue is moved out before dispatch, so an event fed from a callback waits for the next
    // frame instead of growing the vector being looped over.
    const std::vector<Pending> events = std::move(pending_);
    pending_.clear();
    for (const Pending& p : events) {
        InputField* field = Focused();
        switch (p.kind) {
            case Pending::Kind::Text:
                if (field) field->Insert(p.text);
                break;
            case Pending::Kind::Key:
                if (!field) break;
                if (p.key == SDLK_BACKSPACE) field->Backspace();
                if (p.key == SDLK_RETURN || p.key == SDLK_KP_ENTER || p.key == SDLK_RETURN2) field->EndEdit();
                break;
            case Pending::Kind::Wheel:
                Wheel(world, p.wheel);
                break;
        }
    }
}

void UiInputSystem::SetFocus(InputField* field) {
    InputField* before = Focused();
    if (before == field) return;
    focused_ = field ? field->Ref<InputField>() : Handle<InputField>{};
    if (field)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    // Invoked last, when focused_ already names the new field, so a handler that asks for the
    // focus sees the new state.
    if (before) before->onEndEdit.Invoke(before->text);
}

void UiInputSystem::ClearFocus(bool endEdit) {
    InputField* field = Focused();
    // Emptied before the callback, so a handler that calls ClearFocus again finds no field and
    // onEndEdit does not repeat.
    focused_ = {};
    SDL_StopTextInput();
    if (field && endEdit) field->onEndEdit.Invoke(field->text);
}

void UiInputSystem::EndEditOnPressElsewhere(World& world) {
    const InputSystem* input = world.GetSystem<InputSystem>();
    if (!input || !Focused()) return;
    for (const Touch& touch : input->Touches()) {
        InputField* field = Focused();
        if (!field) return;
        if (touch.phase != TouchPhase::Began) continue;
        const Object* hit = HitAt(world, touch.position);
        // A press that hits nothing also ends the edit, and so does any press in a world without
        // an EventSystem.
        if (!hit || !hit->transform.IsChildOf(field->GetTransform())) ClearFocus(true);
    }
}

void UiInputSystem::Wheel(World& world, Vec2 notches) {
    const InputSystem* input = world.GetSystem<InputSystem>();
    if (!input || (notches.x == 0 && notches.y == 0)) return;
    Object* hit = HitAt(world, input->MousePosition());
    // Climbs from the hit object towards the root and stops at the first active ScrollRect, so of
    // two nested views only the inner one scrolls.
    for (Transform* t = hit ? &hit->transform : nullptr; t; t = t->Parent()) {
        for (ScrollRect* scroll : t->GetObject().GetComponents<ScrollRect>()) {
            if (scroll->IsActiveAndEnabled()) {
                scroll->Scroll(notches);
                return;
            }
        }
    }
}

}  // namespace engine
