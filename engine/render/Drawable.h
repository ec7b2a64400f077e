#pragma once
// What the render system draws: anything that implements Drawable. Components that implement it
// (SpriteRenderer, TextMesh, ...) are found on the active objects of the world each frame and drawn
// while enabled; other drawables can be added to the system by hand. All of them are sorted
// together by sorting layer, sorting order, then depth (larger z is farther and drawn first), and
// each submits its quads through the DrawContext.
#include <SDL.h>

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sorting.h"
#include "engine/render/Clip.h"

namespace engine {

class Camera;
class GeometryBatch;
class Material;
class RenderSystem;
class Sprite;

/// A part of a texture: a sprite on an atlas page. Texture points 0..1 over the sprite map into
/// [uvMin, uvMax] of the page (u right, v down).
struct TextureRegion {
    SDL_Texture* texture = nullptr;  ///< null: plain colour
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    bool opaque = false;  ///< every texel of the texture has full alpha (a backdrop's own page)

    Vec2 Map(Vec2 uv) const {
        return {uvMin.x + uv.x * (uvMax.x - uvMin.x), uvMin.y + uv.y * (uvMax.y - uvMin.y)};
    }
};

/// A textured quad: its corners in order around it, the texture point at each, one colour.
struct Quad {
    std::array<Vec2, 4> corners;
    /// Texture points of the corners; the default maps a quad listed bottom-left, bottom-right,
    /// top-right, top-left onto the whole picture.
    std::array<Vec2, 4> uvs{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    Color color = Color::White();
};

/// Where a frame's drawables submit their quads; valid only during RenderSystem::Render.
class DrawContext {
public:
    SDL_Renderer* Renderer() const;
    const Camera& GetCamera() const { return camera_; }
    /// Pixels of the render target per world unit.
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    /// A world point in pixels of the render target (origin top-left, y down).
    Vec2 WorldToTarget(Vec2 world) const;
    /// A screen point (pixels, origin bottom-left, y up, as input reports them) in target pixels.
    Vec2 ScreenToTarget(Vec2 screen) const { return {screen.x, targetHeight_ - screen.y}; }

    /// Draws a quad given in world units with `texture` (null: plain colour), tinted by the
    /// material's colour and cut to its "_ClipRect" when it has one.
    void DrawQuad(SDL_Texture* texture, const Quad& quad, const Material* material = nullptr);
    /// The same with the quad's texture points taken inside `region` (a sprite on its atlas page).
    void DrawQuad(const TextureRegion& region, const Quad& quad, const Material* material = nullptr);

    /// The atlas region for drawing `sprite` with an object scale of `scale`: resolved by name
    /// through the sprite library first (the result is stored back in `sprite`), the placeholder
    /// when the library has no such picture. The half-scale set is used on small screens.
    TextureRegion SpriteTexture(Sprite& sprite, float scale = 1);

private:
    friend class RenderSystem;
    DrawContext(RenderSystem& system, GeometryBatch& batch, const Camera& camera, Vec2 targetSize);

    // Takes corners already in target pixels.
    void Submit(SDL_Texture* texture, bool opaque, const std::array<ClipVertex, 4>& corners, Color color,
                const Material* material);

    RenderSystem& system_;
    GeometryBatch& batch_;
    const Camera& camera_;
    Vec2 eye_;
    float cos_ = 1, sin_ = 0;  // the camera's turn, undone when mapping to the target
    float pixelsPerUnit_ = 1;
    Vec2 viewportCenter_;  // in target pixels
    float targetHeight_ = 0;
    std::vector<ClipVertex> clipped_;
    std::vector<SDL_Vertex> vertices_;
};

class Drawable : public Sortable {
public:
    /// World depth used after layer and order: larger z is farther and drawn first.
    virtual float SortingDepth() const = 0;
    /// Submits this frame's quads, in the order they should appear (later ones on top).
    virtual void Draw(DrawContext& context) = 0;
};

}  // namespace engine
