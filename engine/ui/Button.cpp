/*
 * Pointer events and SetInteractable change two flags, interactable and pressed_, and ApplyTint
 * turns them into one tint, where not interactable wins over pressed. LateUpdate writes that tint
 * again, so a tint set on the graphic from elsewhere does not last.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"

namespace engine {

void Button::Reflect(Reflector<Button>& r) {
    r.Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("targetGraphic", &Button::targetGraphic)
        .Method("SetInteractable", &Button::SetInteractable);
}

// Null when neither handle resolves and the object has no graphic, so callers check the result.
Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    if (Graphic* g = ownGraphic_.Get()) return g;
    Graphic* g = GetComponent<Graphic>();
    ownGraphic_ = g ? g->Ref<Graphic>() : Handle<Graphic>();
    return g;
}

void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    if (!interactable)
        g->SetTint(disabledColor);
    else
        g->SetTint(pressed_ ? pressedColor : Color::White());
}

void Button::LateUpdate() {
    ApplyTint();  // also catches interactable set directly as a field
}

void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* g = Target()) g->SetTint(Color::White());
}

void Button::OnPointerDown(PointerEvent&) {
    pressed_ = interactable;
    ApplyTint();
}

void Button::OnPointerUp(PointerEvent&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEvent&) {
    // interactable is read at the click, so a button switched off between press and release does
    // not fire.
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::SetInteractable(bool on) {
    interactable = on;
    if (!on) pressed_ = false;
    ApplyTint();
}

}  // namespace engine
