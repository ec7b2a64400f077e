#pragma once
// Rectangles and 2D affine maps of the interface. Canvas units are those of the 1080x1920 reference
// screen, origin at the canvas's bottom-left corner, y up; screen pixels have the same orientation.
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned rectangle: lower-left corner (x, y) and size.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True for points inside, all four edges included (a zero-size rectangle still holds its point).
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const UiRect&) const = default;
};

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Counter-clockwise by `degrees`.
    static Affine2 Rotate(float degrees) {
        const float cs = std::cos(degrees * kDeg2Rad), sn = std::sin(degrees * kDeg2Rad);
        return {cs, sn, -sn, cs, 0, 0};
    }

    /// This map applied after `inner`.
    constexpr Affine2 operator*(const Affine2& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// A direction or a distance: the map without its translation.
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    /// The inverse map. A flattened map (a scale of 0) has none: the zero map is returned, so check
    /// Determinant() first where that matters.
    constexpr Affine2 Inverse() const {
        const float det = Determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace engine
