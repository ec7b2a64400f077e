#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {

Color Graphic::DrawColor() const {
    const Color m = material ? material->GetColor() : Color::White();
    return {color.r * tint_.r * m.r, color.g * tint_.g * m.g, color.b * tint_.b * m.b,
            color.a * tint_.a * m.a};
}

namespace {

// Camera::WorldToScreenPoint for a screen of `screenSize` pixels (the render target, which the
// camera's own screen size may not follow in tools and tests).
Vec2 WorldToScreen(const Camera& camera, Vec2 screenSize, Vec2 world) {
    const ScreenRect view = Camera::LetterboxRect(screenSize);
    const float size = camera.orthographicSize > 0 ? camera.orthographicSize : 1e-6f;
    const Transform& eye = camera.GetTransform();
    const Vec3 at = eye.Position();
    const Vec2 offset = Vec2{world.x - at.x, world.y - at.y}.Rotated(-eye.Rotation());
    return view.Center() + offset * (view.height / (2 * size));
}

}  // namespace

std::optional<ClipRect> Graphic::ScreenClipRect(const Camera* camera, Vec2 screenSize) const {
    if (!material || !camera) return std::nullopt;
    const std::optional<ClipRect> world = material->WorldClipRect();
    if (!world) return std::nullopt;
    return ClipRect::FromCorners(WorldToScreen(*camera, screenSize, {world->xMin, world->yMin}),
                                 WorldToScreen(*camera, screenSize, {world->xMax, world->yMax}));
}

}  // namespace engine
