/*
 * Turns quads in world units into coloured polygons in target pixels and hands them to the batch.
 * The constructor reads the camera's position, turn and scale once, and the mapping uses those
 * copies for the life of the context. Both DrawQuad forms map their corners with WorldToTarget and
 * end in Submit, which tints, clips and drops what would not show.
 */
#include "engine/render/Drawable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace engine {

DrawContext::DrawContext(RenderSystem& system, GeometryBatch& batch, const Camera& camera, Vec2 targetSize)
    : system_(system), batch_(batch), camera_(camera), targetHeight_(targetSize.y) {
    const Transform& t = camera.GetTransform();
    eye_ = t.Position().XY();
    const float turn = t.Rotation() * kDeg2Rad;
    cos_ = std::cos(turn);
    sin_ = std::sin(turn);
    const ScreenRect viewport = Camera::LetterboxRect(targetSize);
    pixelsPerUnit_ = viewport.height / (2 * std::max(camera.orthographicSize, 1e-6f));
    const Vec2 center = viewport.Center();
    // The viewport counts y from the bottom and the target from the top, so the centre is flipped
    // once here.
    viewportCenter_ = {center.x, targetHeight_ - center.y};
}

SDL_Renderer* DrawContext::Renderer() const {
    return system_.Renderer();
}

Vec2 DrawContext::WorldToTarget(Vec2 world) const {
    const Vec2 d = world - eye_;
    // Into the camera's frame (undoing its turn), then y down.
    const Vec2 view{cos_ * d.x + sin_ * d.y, -sin_ * d.x + cos_ * d.y};
    // With an unturned camera at the origin, size 10 and a 1080 x 1920 target, the world point (1,
    // 2) lands at (540 + 96, 960 - 192) = (636, 768).
    return {viewportCenter_.x + view.x * pixelsPerUnit_, viewportCenter_.y - view.y * pixelsPerUnit_};
}

void DrawContext::DrawQuad(SDL_Texture* texture, const Quad& quad, const Material* material) {
    std::array<ClipVertex, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) corners[i] = {WorldToTarget(quad.corners[i]), quad.uvs[i]};
    Submit(texture, false, corners, quad.color, material);
}

void DrawContext::DrawQuad(const TextureRegion& region, const Quad& quad, const Material* material) {
    std::array<ClipVertex, 4> corners;
    // Texture points are moved onto the page before clipping, so the points interpolated at a cut
    // are already page coordinates.
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = {WorldToTarget(quad.corners[i]), region.Map(quad.uvs[i])};
    Submit(region.texture, region.opaque, corners, quad.color, material);
}

void DrawContext::Submit(SDL_Texture* texture, bool opaque, const std::array<ClipVertex, 4>& corners,
                         Color color, const Material* material) {
    std::span<const ClipVertex> polygon = corners;
    if (material) {
        const Color tint = material->GetColor();
        color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
        if (const auto clip = material->WorldClipRect()) {
            if (clip->IsEmpty()) return;
            // The rectangle is in world units: mapped to the target it stays axis-aligned (up to the
            // camera's turn, for which its bounds are used), and the quad is cut there.
            const Vec2 a = WorldToTarget({clip->xMin, clip->yMin});
            const Vec2 b = WorldToTarget({clip->xMax, clip->yMax});
            const Vec2 c = WorldToTarget({clip->xMin, clip->yMax});
            const Vec2 d = WorldToTarget({clip->xMax, clip->yMin});
            const ClipRect target{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}),
                                  std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
            ClipPolygon(corners, target, clipped_);
            if (clipped_.empty()) return;
            polygon = clipped_;
        }
    }
    // Tested after the tint, so a material with zero alpha hides the quad as well.
    if (color.a <= 0) return;
    const SDL_Color vertexColor = ToSdlColor(color);
    // The polygon may be a view of clipped_, which must stay unchanged until this loop has copied
    // it.
    vertices_.clear();
    for (const ClipVertex& v : polygon) {
        vertices_.push_back({{v.position.x, v.position.y}, vertexColor, {v.uv.x, v.uv.y}});
    }
    batch_.AddPolygon(texture, vertices_, opaque);
}

TextureRegion DrawContext::SpriteTexture(Sprite& sprite, float scale) {
    // A mirrored object has a negative scale, but the size of its picture on the target depends
    // only on the magnitude.
    return system_.SpriteTexture(sprite, pixelsPerUnit_ * std::fabs(scale));
}

}  // namespace engine
