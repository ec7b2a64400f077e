#pragma once
// Rectangle layout of an interface object inside its parent's rectangle, in canvas units.
//
// Convention: the object's Transform local x and y ARE the anchored position (the pivot's offset
// from the anchors' reference point), so tweens and code that move the local position
// (Tweens::MoveLocalX on a slider) move the rectangle. Local z is depth only; local rotation and
// scale turn and scale the rectangle about its pivot. Scene files set the anchored position with the
// object's "position" key. An object below a canvas without a RectTransform fills its parent's
// rectangle, offset by its local position.
//
//   stretched full screen: anchorMin (0, 0), anchorMax (1, 1), sizeDelta (0, 0)
//   centred 600x400 panel: anchors (0.5, 0.5), sizeDelta (600, 400)
//   top-right corner button: anchors (1, 1), pivot (1, 1), position (-40, -40)
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas;

/// An object's rectangle in its own units (relative to its pivot) and the map from its own units to
/// the frame it was placed in (its parent's units, or the canvas's).
struct RectPlacement {
    UiRect rect;
    Affine2 map;
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  ///< lower-left anchor, as a fraction of the parent's rectangle
    Vec2 anchorMax{0.5f, 0.5f};  ///< upper-right anchor
    Vec2 pivot{0.5f,
               0.5f};  ///< the point of the own rectangle (fractions) that is placed, turned and scaled about
    Vec2 sizeDelta{100, 100};  ///< the size minus the span between the anchors, canvas units
    static void Reflect(Reflector<RectTransform>& r);

    /// The pivot's offset from the anchors' reference point: the Transform's local x and y.
    Vec2 AnchoredPosition() const;
    /// Moves the Transform's local x and y; z stays.
    void SetAnchoredPosition(Vec2 position);
    /// Sets sizeDelta so that the rectangle gets `size` with the current anchors and parent.
    void SetSize(Vec2 size);

    /// The rectangle in its own units, relative to the pivot.
    UiRect Rect() const;
    /// The rectangle's bounding box in canvas units (the rectangle itself when nothing is turned).
    UiRect CanvasRect() const;
    /// The rectangle's bounding box in screen pixels (origin bottom-left) on the canvas's screen.
    ScreenRect GetScreenRect() const;
    /// The outermost canvas above this object (or on it), or nullptr.
    Canvas* GetCanvas() const;

    /// Where `object` sits in a parent rectangle `parentRect` (parent's own units): by its
    /// RectTransform, or filling the parent when it has none.
    static RectPlacement Place(const Object& object, const UiRect& parentRect);
    /// The same as if the object's anchored position were `anchoredPosition`.
    static RectPlacement PlaceAt(const Object& object, const UiRect& parentRect, Vec2 anchoredPosition);
    /// `object`'s rectangle and the map from its own units to canvas units (also for objects
    /// without a RectTransform). Without a canvas above, the root object stands for one.
    static RectPlacement PlaceInCanvas(const Object& object);

private:
    Vec2 ParentSize() const;
};

}  // namespace engine
