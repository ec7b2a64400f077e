/*
 * Provides vectors and colours as plain values with exact, component by component equality, and
 * the scalar helpers to blend and compare them. Angles are passed in degrees and turned into
 * radians only where sine and cosine are taken. Nothing here keeps shared state; apart from the
 * compound assignments, operations leave their operands alone and return a new value.
 */
#pragma once
// Small value types shared by every engine module: vectors, colours and angle helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no zero check here: the caller must rule out s = 0, as Normalized does by testing
    // the length first.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vec2 Normalized() const {
        const float len = Length();
        // Lengths up to 1e-6 count as zero, which avoids dividing by almost nothing. {3, 4} has
        // length 5 and gives {0.6, 0.8}.
        return len > 1e-6f ? Vec2{x / len, y / len} : Vec2{};
    }
    /// This vector turned counter-clockwise by `degrees`.
    Vec2 Rotated(float degrees) const {
        const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
        // With y pointing up, {1, 0} turned by 90 has c near 0 and s = 1, giving about {0, 1}.
        return {c * x - s * y, s * x + c * y};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vec2 never becomes a Vec3 unnoticed with z = 0.
    constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

/// A colour with straight (not premultiplied) alpha, components 0..1.
struct Color {
    // A default colour is opaque white. The 0..1 range is a convention that nothing here enforces.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black: blending White halfway to it gives {0.5, 0.5, 0.5, 0.5}, so the colour
    // darkens as it fades.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace math {

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    // t is not clamped: from 10 to 20, 0.25 gives 12.5 and 1.5 runs on to 25. Use Clamp01 on t
    // where overshoot is unwanted.
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
/// True when a and b differ by at most `eps`.
inline bool Near(float a, float b, float eps = 1e-5f) {
    // The tolerance is absolute. Above 128 neighbouring floats lie more than 1e-5 apart, so larger
    // values need a bigger eps; a NaN is near nothing.
    return std::fabs(a - b) <= eps;
}

}  // namespace math
}  // namespace engine
