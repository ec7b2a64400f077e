#pragma once
// Value types shared by the physics components: body types, motion constraints, force modes and
// the results of contacts and casts.
#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Collider2D;
class Object;
class Rigidbody2D;

/// How a body moves: under forces and contacts, only by its own velocity, or not at all.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr std::array<std::pair<RigidbodyType2D, const char*>, 3> values{{
        {RigidbodyType2D::Dynamic, "Dynamic"},
        {RigidbodyType2D::Kinematic, "Kinematic"},
        {RigidbodyType2D::Static, "Static"},
    }};
};

/// Motion a body may not make; flags, combined with | (FreezeAll = FreezePosition | FreezeRotation).
/// A body with a frozen position keeps turning freely.
enum class RigidbodyConstraints2D : std::uint8_t {
    None = 0,
    FreezePosition = 1,
    FreezeRotation = 2,
    FreezeAll = 3,
};

constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints2D operator~(RigidbodyConstraints2D a) {
    return static_cast<RigidbodyConstraints2D>(~static_cast<std::uint8_t>(a) & 3u);
}
/// True when every flag of `flags` is set in `value`.
constexpr bool HasConstraint(RigidbodyConstraints2D value, RigidbodyConstraints2D flags) {
    return (value & flags) == flags;
}

template <>
struct EnumNames<RigidbodyConstraints2D> {
    static constexpr std::array<std::pair<RigidbodyConstraints2D, const char*>, 4> values{{
        {RigidbodyConstraints2D::None, "None"},
        {RigidbodyConstraints2D::FreezePosition, "FreezePosition"},
        {RigidbodyConstraints2D::FreezeRotation, "FreezeRotation"},
        {RigidbodyConstraints2D::FreezeAll, "FreezeAll"},
    }};
};

/// Force: applied over the next step (newtons, newton-metres). Impulse: a change of momentum now.
enum class ForceMode2D { Force, Impulse };

/// One point where two colliders touch.
struct ContactPoint2D {
    Vec2 point;   ///< world position
    Vec2 normal;  ///< unit normal, pointing from the other collider towards this one
};

/// What a collision callback is told: seen from the object that receives it.
class Collision2D {
public:
    Collider2D* collider = nullptr;     ///< the other object's collider
    Rigidbody2D* rigidbody = nullptr;   ///< the other collider's body; nullptr for a bodiless collider
    Collider2D* ownCollider = nullptr;  ///< this object's collider in the contact
    Vec2 normal;                        ///< from the other collider towards this one
    Vec2 relativeVelocity;  ///< the other body's velocity minus this one's (at first touch on enter)

    /// The other object (name, tag, layer).
    Object& GetObject() const;
    /// The touching points; empty on exit.
    std::span<const ContactPoint2D> Contacts() const { return {points_.data(), count_}; }

private:
    friend class Physics2D;
    std::array<ContactPoint2D, 2> points_{};
    std::size_t count_ = 0;
};

/// A collider hit by a ray or point cast; reads false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;          ///< where the ray meets the collider (the origin when it starts inside)
    Vec2 normal;         ///< surface normal there (against the ray when it starts inside)
    float distance = 0;  ///< from the origin, world units
    float fraction = 0;  ///< distance as a part of the cast's length

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
