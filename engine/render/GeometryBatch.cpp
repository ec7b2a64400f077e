/*
 * Turns convex polygons into indexed triangles and sends each run that shares a texture to SDL in
 * a single call. AddPolygon appends to shared vertex and index buffers, and Flush submits and
 * empties them when the texture changes, on request or on destruction. An optional underlay
 * callback is settled once, by the first accepted polygon or by the first Flush: it is skipped if
 * HidesRect proves that polygon hides it, and run otherwise. Coverage measuring sums clipped areas
 * and has no effect on what is drawn.
 */
#include "engine/render/GeometryBatch.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

SDL_Color ToSdlColor(Color color) {
    // Clamping comes before the conversion because a value outside 0..255 would wrap in Uint8.
    // Rounding is to nearest: 0.5 gives 127.5, stored as 128.
    const auto channel = [](float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

double CoveredArea(std::span<const SDL_Vertex> polygon, const SDL_FRect& rect) {
    // The polygon clipped against each edge of the rectangle in turn, then its area.
    std::vector<SDL_FPoint> points, clipped;
    // Cutting a convex polygon with one straight edge adds at most one vertex, so four cuts add at
    // most four.
    points.reserve(polygon.size() + 4);
    for (const SDL_Vertex& v : polygon) points.push_back(v.position);
    const auto clip = [&](auto inside, auto cross) {
        clipped.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const SDL_FPoint a = points[i], b = points[(i + 1) % points.size()];
            const bool ina = inside(a), inb = inside(b);
            if (ina) clipped.push_back(a);
            // An edge with one end on each side adds its crossing point. The ends then differ in
            // the clipped coordinate, so the division in atX or atY is never by zero.
            if (ina != inb) clipped.push_back(cross(a, b));
        }
        points.swap(clipped);
    };
    const auto atX = [](float x) {
        return [x](SDL_FPoint a, SDL_FPoint b) {
            return SDL_FPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](float y) {
        return [y](SDL_FPoint a, SDL_FPoint b) {
            return SDL_FPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    const float left = rect.x, right = rect.x + rect.w, top = rect.y, bottom = rect.y + rect.h;
    clip([&](SDL_FPoint p) { return p.x >= left; }, atX(left));
    clip([&](SDL_FPoint p) { return p.x <= right; }, atX(right));
    clip([&](SDL_FPoint p) { return p.y >= top; }, atY(top));
    clip([&](SDL_FPoint p) { return p.y <= bottom; }, atY(bottom));
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SDL_FPoint a = points[i], b = points[(i + 1) % points.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // The shoelace sum is signed by winding, so the absolute value accepts either order. A 10x10
    // square at the origin cut at x = 5 sums to 100, giving an area of 50; a polygon clipped away
    // entirely gives 0.
    return std::abs(twice) / 2;
}

bool HidesRect(SDL_Renderer* renderer, SDL_Texture* texture, bool opaqueTexels,
               std::span<const SDL_Vertex> polygon, const SDL_FRect& rect) {
    if (polygon.size() < 3) return false;
    // Opaque: not blended, or blended at full alpha from texels all at full alpha.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    // A failed query counts as not hiding, so the underlay is still drawn.
    if (texture ? SDL_GetTextureBlendMode(texture, &mode) != 0
                : SDL_GetRenderDrawBlendMode(renderer, &mode) != 0)
        return false;
    if (mode != SDL_BLENDMODE_NONE) {
        if (mode != SDL_BLENDMODE_BLEND) return false;
        for (const SDL_Vertex& v : polygon) {
            if (v.color.a != 255) return false;
        }
        if (texture) {
            Uint8 alphaMod = 0;
            if (!opaqueTexels || SDL_GetTextureAlphaMod(texture, &alphaMod) != 0 || alphaMod != 255)
                return false;
        }
    }
    // Covering: a convex polygon holds the rectangle when it holds its four corners.
    double winding = 0;  // the polygon's orientation, from its signed area
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const SDL_FPoint a = polygon[i].position, b = polygon[(i + 1) % polygon.size()].position;
        winding += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // Zero area means no interior, and it would also make every side test below pass.
    if (winding == 0) return false;
    const SDL_FPoint corners[] = {{rect.x, rect.y},
                                  {rect.x + rect.w, rect.y},
                                  {rect.x, rect.y + rect.h},
                                  {rect.x + rect.w, rect.y + rect.h}};
    for (const SDL_FPoint& p : corners) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const SDL_FPoint a = polygon[i].position, b = polygon[(i + 1) % polygon.size()].position;
            const double side =
                static_cast<double>(b.x - a.x) * (p.y - a.y) - static_cast<double>(b.y - a.y) * (p.x - a.x);
            // A corner is outside when its side of an edge has the opposite sign to the winding. A
            // corner exactly on an edge gives 0 and counts as covered.
            if (side * winding < 0) return false;
        }
    }
    return true;
}

void GeometryBatch::DrawUnderlay(SDL_Texture* texture, std::span<const SDL_Vertex> polygon,
                                 bool opaqueTexels) {
    if (!underlay_) return;
    if (HidesRect(renderer_, texture, opaqueTexels, polygon, underlayRect_))
        underlayHidden_ = true;
    else
        underlay_();
    // Clearing the callback limits it to one decision per SetUnderlay; later polygons skip this
    // step.
    underlay_ = nullptr;
}

void GeometryBatch::AddPolygon(SDL_Texture* texture, std::span<const SDL_Vertex> polygon, bool opaqueTexels) {
    if (polygon.size() < 3) return;
    if (underlay_) DrawUnderlay(texture, polygon, opaqueTexels);
    if (measuring_) covered_ += CoveredArea(polygon, coverageRect_);
    // Flush draws with texture_, so the pending run must go out before the new texture is stored.
    if (texture != texture_ && !pending_.empty()) Flush();
    texture_ = texture;
    const int first = static_cast<int>(pending_.size());
    pending_.insert(pending_.end(), polygon.begin(), polygon.end());
    // Indices are offset by the vertices already pending: a quad added after 8 vertices yields
    // 8,9,10 and 8,10,11.
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        indices_.push_back(first);
        indices_.push_back(first + i);
        indices_.push_back(first + i + 1);
    }
}

void GeometryBatch::Flush() {
    // Reached with the underlay still set only when no polygon has settled it, so it runs even if
    // nothing is pending.
    if (underlay_) {
        underlay_();
        underlay_ = nullptr;
    }
    if (pending_.empty()) return;
    if (SDL_RenderGeometry(renderer_, texture_, pending_.data(), static_cast<int>(pending_.size()),
                           indices_.data(), static_cast<int>(indices_.size())) != 0) {
        Log::Error("SDL_RenderGeometry failed: {}", SDL_GetError());
    }
    // A failed call is logged but still counted, and its vertices are dropped rather than retried.
    ++drawCalls_;
    vertices_ += static_cast<int>(pending_.size());
    pending_.clear();
    indices_.clear();
}

}  // namespace engine
