#pragma once
// A scrolling view: its content (a RectTransform, usually a child of the viewport) follows drags
// along the enabled axes, keeps gliding after the release and slows down (inertia), and is held so
// that it always covers the viewport: it stops at either end (a content shorter than the viewport
// sits at its top, or its left edge). The mouse wheel scrolls the view under the pointer (through
// the UiInputSystem). Code may swap the content or move it (a page reset to its top) at any time;
// the view then stops gliding and holds the content inside the viewport from its next update.
//
// Motion runs on real time (unscaledDeltaTime), so a paused game can still scroll.
#include "engine/core/Component.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect final : public Component,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  ///< the visible area; empty: this object's own rectangle
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< share of the speed kept after one second of gliding (0..1)
    float scrollSensitivity = 60;     ///< canvas units per mouse-wheel notch
    static void Reflect(Reflector<ScrollRect>& r);

    void LateUpdate() override;
    void OnDisable() override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

    /// Shows another content; the view stops moving.
    void SetContent(RectTransform* newContent);
    /// Stops gliding (a drag in progress goes on).
    void StopMovement();
    /// Scrolls by mouse-wheel notches (SDL's: y > 0, away from the user, shows what lies above;
    /// x > 0 what lies to the right). A view that only scrolls sideways takes y > 0 as leftwards.
    void Scroll(Vec2 notches);
    /// The gliding speed in the content's parent units per second.
    Vec2 Velocity() const { return velocity_; }
    bool IsDragging() const { return dragging_; }

private:
    const RectTransform* ViewportRect() const;
    /// A screen point in the content's parent units.
    bool ScreenToContentParent(Vec2 screen, Vec2& out) const;
    /// The content positions (its parent's units) at which it covers the viewport; false when
    /// there is no content to hold.
    bool AllowedPositions(Vec2& lowest, Vec2& highest) const;
    /// Moves the content to `position` (parent units) on the enabled axes, clamped; returns the
    /// clamp applied on each axis.
    Vec2 MoveContent(Vec2 position);

    Vec2 velocity_;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 previousPosition_;
    bool dragging_ = false;
    bool havePrevious_ = false;
};

}  // namespace engine
