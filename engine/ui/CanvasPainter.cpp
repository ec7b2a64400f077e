/*
 * Turns a graphic's rectangle and sprite into textured polygons for the batch. Positions keep
 * their origin at the bottom left through mapping and clipping, and y is flipped for SDL only when
 * the vertices are written. vertices_ and clipped_ are scratch buffers, refilled by each call that
 * uses them.
 */
#include "engine/ui/detail/CanvasPainter.h"

#include <algorithm>
#include <array>

#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"

namespace engine {

CanvasPainter::CanvasPainter(SDL_Renderer* renderer, Vec2 targetSize, const Camera* camera,
                             RenderSystem* render, std::function<TextCache*()> texts)
    : batch_(renderer), targetSize_(targetSize), camera_(camera), render_(render), texts_(std::move(texts)) {}

TextureRegion CanvasPainter::SpriteTexture(Sprite& sprite, Vec2 pixelSize) {
    if (!render_) return {};
    if (!sprite.Asset()) {
        // The library's sprite is written back through the reference, so a caller that keeps its
        // sprite skips this lookup once it has an asset.
        if (SpriteLibrary* library = render_->Sprites(); library && library->Has(sprite.Name())) {
            sprite = library->Get(sprite.Name());
        }
    }
    // The atlas set is chosen by pixels per world unit of the sprite's own size.
    const Vec2 size = sprite.Size();
    // The more demanding axis decides: 200x100 pixels for a 1x1 sprite gives 200. An axis without
    // size counts as 0.
    const float ppu = std::max(size.x > 0 ? pixelSize.x / size.x : 0, size.y > 0 ? pixelSize.y / size.y : 0);
    return render_->SpriteTexture(sprite, std::max(ppu, 1.0f));
}

void CanvasPainter::DrawRect(const CanvasItem& item, const UiRect& rect, const TextureRegion& region,
                             Color color, const std::optional<ClipRect>& clip) {
    const std::array<ClipVertex, 4> quad{{
        {item.toScreen.Apply(rect.Min()), region.Map({0, 1})},
        {item.toScreen.Apply({rect.x + rect.width, rect.y}), region.Map({1, 1})},
        {item.toScreen.Apply(rect.Max()), region.Map({1, 0})},
        {item.toScreen.Apply({rect.x, rect.y + rect.height}), region.Map({0, 0})},
    }};
    std::span<const ClipVertex> polygon = quad;
    if (clip) {
        ClipPolygon(quad, *clip, clipped_);
        polygon = clipped_;
    }
    // Clipping can leave nothing, or too few corners to enclose an area.
    if (polygon.size() < 3) return;
    const SDL_Color tint = ToSdlColor(color);
    vertices_.clear();
    for (const ClipVertex& v : polygon) {
        vertices_.push_back({{v.position.x, targetSize_.y - v.position.y}, tint, {v.uv.x, v.uv.y}});
    }
    batch_.AddPolygon(region.texture, vertices_);
}

}  // namespace engine
