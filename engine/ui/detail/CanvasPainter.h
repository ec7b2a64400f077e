#pragma once
// What interface graphics draw through during CanvasSystem::Render: textured or plain rectangles
// given in a graphic's own units, mapped to the screen, cut to a clip rectangle and batched into
// SDL_RenderGeometry calls (one per run of the same texture). Valid only while a frame is drawn.
#include <SDL.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/render/Clip.h"
#include "engine/render/Drawable.h"
#include "engine/render/GeometryBatch.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Camera;
class RenderSystem;
class Sprite;
class TextCache;

class CanvasPainter {
public:
    /// `targetSize`: the render target in pixels. `render` supplies sprite textures (null: sprites
    /// draw nothing) and `texts`, asked when the first text is drawn, text pictures.
    CanvasPainter(SDL_Renderer* renderer, Vec2 targetSize, const Camera* camera, RenderSystem* render,
                  std::function<TextCache*()> texts);

    const Camera* GetCamera() const { return camera_; }
    /// The render target's size in pixels.
    Vec2 TargetSize() const { return targetSize_; }
    /// The text cache, or nullptr when there is none.
    TextCache* Texts() const { return texts_ ? texts_() : nullptr; }
    /// Where `sprite` (resolved by name and stored back) is drawn from when it covers `pixelSize`
    /// pixels on screen; the placeholder for an unknown name; no texture without a render system.
    TextureRegion SpriteTexture(Sprite& sprite, Vec2 pixelSize);

    /// Draws `rect` (the item's own units) with `texture` stretched over it (null: plain colour),
    /// tinted `color` and cut to `clip` (screen pixels, origin bottom-left) when given.
    void DrawRect(const CanvasItem& item, const UiRect& rect, SDL_Texture* texture, Color color,
                  const std::optional<ClipRect>& clip) {
        DrawRect(item, rect, TextureRegion{texture}, color, clip);
    }
    /// The same with the part `region` of a texture (a sprite on its atlas page).
    void DrawRect(const CanvasItem& item, const UiRect& rect, const TextureRegion& region, Color color,
                  const std::optional<ClipRect>& clip);
    /// Draws everything pending.
    void Flush() { batch_.Flush(); }
    int DrawCalls() const { return batch_.DrawCalls(); }
    /// Counts the pixels of `rect` the rectangles cover (the overdraw figure).
    void MeasureCoverage(const SDL_FRect& rect) { batch_.MeasureCoverage(rect); }
    double CoveredPixels() const { return batch_.CoveredPixels(); }

private:
    GeometryBatch batch_;
    Vec2 targetSize_;
    const Camera* camera_;
    RenderSystem* render_;
    std::function<TextCache*()> texts_;
    std::vector<ClipVertex> clipped_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace engine
