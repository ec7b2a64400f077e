#pragma once
// Collects textured triangles and hands them to SDL_RenderGeometry, one call per run of polygons
// that share a texture. Positions are in pixels of the render target (origin top-left, y down).
#include <SDL.h>

#include <functional>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A colour as SDL takes it for vertices (0..255 per channel, clamped).
SDL_Color ToSdlColor(Color color);

class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}
    /// Draws what is still pending.
    ~GeometryBatch() { Flush(); }
    GeometryBatch(const GeometryBatch&) = delete;
    GeometryBatch& operator=(const GeometryBatch&) = delete;

    /// Adds a convex polygon (drawn as a fan from its first vertex); `texture` may be null for
    /// plain colour. A different texture than the previous polygon's first draws what is pending.
    /// `opaqueTexels`: every texel of `texture` has full alpha (what lets a polygon hide the underlay).
    void AddPolygon(SDL_Texture* texture, std::span<const SDL_Vertex> polygon, bool opaqueTexels = false);
    /// Draws everything pending now (before anything else is drawn on the same renderer).
    void Flush();

    /// SDL_RenderGeometry calls made so far.
    int DrawCalls() const { return drawCalls_; }
    int Vertices() const { return vertices_; }
    /// Has `draw` (a fill of `rect` under everything, drawn straight to the renderer) run before the
    /// first polygon is drawn, unless that polygon hides every pixel of `rect`: it contains the
    /// rectangle and is opaque (every vertex at full alpha on a texture whose texels all are, or
    /// not blended at all). With no polygon at all, it runs at the first Flush.
    void SetUnderlay(const SDL_FRect& rect, std::function<void()> draw) {
        underlayRect_ = rect;
        underlay_ = std::move(draw);
    }
    /// True once the underlay was left out because the first polygon hid it.
    bool UnderlayHidden() const { return underlayHidden_; }
    /// Counts from now on the pixels of `rect` that the polygons cover (each polygon's area inside
    /// it, however transparent its pixels: what the driver shades).
    void MeasureCoverage(const SDL_FRect& rect) {
        coverageRect_ = rect;
        measuring_ = true;
    }
    /// The pixels covered so far, summed over the polygons (so overlapping ones count twice).
    double CoveredPixels() const { return covered_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> pending_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    int vertices_ = 0;
    void DrawUnderlay(SDL_Texture* texture, std::span<const SDL_Vertex> polygon, bool opaqueTexels);

    SDL_FRect underlayRect_{};
    std::function<void()> underlay_;
    bool underlayHidden_ = false;
    SDL_FRect coverageRect_{};
    bool measuring_ = false;
    double covered_ = 0;
};

/// The area of the convex polygon `polygon` (positions only) inside `rect`.
double CoveredArea(std::span<const SDL_Vertex> polygon, const SDL_FRect& rect);
/// Whether drawing `polygon` (convex) with `texture` (null: plain colour in the renderer's draw
/// blend mode; `opaqueTexels`: all of its texels have full alpha) leaves no pixel of `rect`
/// showing what was under it.
bool HidesRect(SDL_Renderer* renderer, SDL_Texture* texture, bool opaqueTexels,
               std::span<const SDL_Vertex> polygon, const SDL_FRect& rect);

}  // namespace engine
