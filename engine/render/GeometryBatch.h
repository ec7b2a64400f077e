#pragma once
// Collects textured triangles and hands them to SDL_RenderGeometry, one call per run of polygons
// that share a texture. Positions are in pixels of the render target (origin top-left, y down).
#include <SDL.h>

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
    void AddPolygon(SDL_Texture* texture, std::span<const SDL_Vertex> polygon);
    /// Draws everything pending now (before anything else is drawn on the same renderer).
    void Flush();

    /// SDL_RenderGeometry calls made so far.
    int DrawCalls() const { return drawCalls_; }
    int Vertices() const { return vertices_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> pending_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    int vertices_ = 0;
};

}  // namespace engine
