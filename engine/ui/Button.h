#pragma once
// A button: a press and a release on it call onClick, while it is interactable. Its target graphic
// (the Image on the same object unless set) is tinted with pressedColor while held down and with
// disabledColor while not interactable; the graphic's own colour stays free for tweens.
//
//   { "type": "Button", "onClick": [ { "target": "Menu", "method": "MenuController.Step", "arg": "Right" }
//   ] }
//
// A button inside a scroll view lets drags through to it: a press that turns into a drag does not
// click.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Button final : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
public:
    Event onClick;
    bool interactable = true;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Handle<Graphic> targetGraphic;  ///< tinted graphic; empty: the first graphic on this object
    static void Reflect(Reflector<Button>& r);

    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool on);
    /// True between a press on the button and its release.
    bool IsPressed() const { return pressed_; }

private:
    Graphic* Target() const;
    void ApplyTint();

    bool pressed_ = false;
    // The first graphic on this object, as found last: tints are applied every frame, and the
    // object's components are searched again only once that graphic is gone.
    mutable Handle<Graphic> ownGraphic_;
};

}  // namespace engine
