/*
 * Cuts a convex polygon to a rectangle in four passes, one per side, each reading the corners the
 * last one left. ClipPolygon swaps two buffers between the passes and writes the final one into
 * the caller's vector.
 */
#include "engine/render/Clip.h"

#include <algorithm>

namespace engine {
namespace {

// One Sutherland-Hodgman pass: keeps the side of the line where inside(v) >= 0.
template <class Distance>
void ClipAgainst(const std::vector<ClipVertex>& in, std::vector<ClipVertex>& out, Distance distance) {
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % n];
        const float da = distance(a.position);
        const float db = distance(b.position);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            // One distance is negative and the other is not, so the divisor cannot be zero. With
            // da = 3 and db = -1, t is 0.75, three quarters of the way from a to b.
            const float t = da / (da - db);
            out.push_back(
                {{math::Lerp(a.position.x, b.position.x, t), math::Lerp(a.position.y, b.position.y, t)},
                 {math::Lerp(a.uv.x, b.uv.x, t), math::Lerp(a.uv.y, b.uv.y, t)}});
        }
    }
}

}  // namespace

ClipRect ClipRect::FromCorners(Vec2 a, Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void ClipPolygon(std::span<const ClipVertex> polygon, const ClipRect& rect, std::vector<ClipVertex>& out) {
    std::vector<ClipVertex> a(polygon.begin(), polygon.end());
    std::vector<ClipVertex> b;
    ClipAgainst(a, b, [&](Vec2 p) { return p.x - rect.xMin; });
    ClipAgainst(b, a, [&](Vec2 p) { return rect.xMax - p.x; });
    ClipAgainst(a, b, [&](Vec2 p) { return p.y - rect.yMin; });
    ClipAgainst(b, out, [&](Vec2 p) { return rect.yMax - p.y; });
    // Fewer than three corners enclose no area.
    if (out.size() < 3) out.clear();
}

}  // namespace engine
