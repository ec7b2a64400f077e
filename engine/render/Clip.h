#pragma once
// Clipping geometry to a rectangle: a convex polygon (a sprite's quad) cut to the part inside an
// axis-aligned rectangle, texture coordinates carried along, so what lies outside is simply not
// drawn. Interface drawing uses the same helper.
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned rectangle by its minimum and maximum corners.
struct ClipRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    /// The rectangle spanned by two opposite corners given in any order.
    static ClipRect FromCorners(Vec2 a, Vec2 b);
    bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    bool IsEmpty() const { return !(xMax > xMin && yMax > yMin); }
    constexpr bool operator==(const ClipRect&) const = default;
};

/// A corner of the geometry being clipped: a position and the texture point drawn there.
struct ClipVertex {
    Vec2 position;
    Vec2 uv;
};

/// Writes to `out` the convex polygon `polygon` ∩ `rect` (empty when they do not overlap), with
/// texture coordinates interpolated along the cut edges. `polygon` must be convex.
void ClipPolygon(std::span<const ClipVertex> polygon, const ClipRect& rect, std::vector<ClipVertex>& out);

}  // namespace engine
