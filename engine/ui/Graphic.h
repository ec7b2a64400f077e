#pragma once
// What an interface object shows: the common part of Image and Text. A graphic fills its object's
// rectangle (RectTransform), drawn in its colour times the button tint times its material's colour;
// the material's "_ClipRect" (world units) clips it as it clips sprites. With raycastTarget, the
// canvas's GraphicRaycaster finds it under a pointer, so it takes presses (and keeps them from the
// world below).
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Camera;
class CanvasPainter;
struct CanvasItem;

class Graphic : public Component {
public:
    Color color = Color::White();
    std::shared_ptr<Material> material;  ///< shared; null = none
    bool raycastTarget = true;           ///< pointers over it hit it

    /// The fields every graphic has, for the Reflect of Image and Text.
    template <class T>
    static void ReflectGraphic(Reflector<T>& r) {
        r.Field("color", &T::color)
            .Animated()
            .Animated("color.a", [](T& g, float a) { g.color.a = a; })
            .Field("material", &T::material)
            .Field("raycastTarget", &T::raycastTarget);
    }

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    /// A multiplier set by a Button (pressed, disabled); white = none.
    Color GetTint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    /// The colour drawn: color × tint × the material's colour.
    Color DrawColor() const;

    /// The material's clip rectangle in pixels (origin bottom-left) of a screen of `screenSize`
    /// that `camera` shows; nullopt when the graphic is not clipped (no material, no "_ClipRect",
    /// or no camera).
    std::optional<ClipRect> ScreenClipRect(const Camera* camera, Vec2 screenSize) const;

    /// Draws the graphic into `item.rect` (own units) mapped to the screen by `item.toScreen`.
    virtual void Draw(CanvasPainter& painter, const CanvasItem& item) = 0;
    /// True when a pointer at `local` (own units) inside the graphic's rectangle hits it; the
    /// material's clip rectangle is checked by the raycaster.
    virtual bool HitTest(Vec2 local, const UiRect& rect) const { return rect.Contains(local); }

private:
    Color tint_ = Color::White();
};

}  // namespace engine
